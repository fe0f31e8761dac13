#pragma once
// The main game settings and the records they hold. Template references name object templates;
// sprites and materials are held by name until the renderer resolves them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Configs/Config.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Color.h"
#include "engine/resources/Curve.h"
#include "engine/resources/TemplateRef.h"

class BarItem;

// One item kind.
struct BlockData {
    engine::TemplateRef ItemPrefab;  // a BlockItem template
    std::string Icon;                // sprite of the bar slot, by name

    template <class V>
    void Visit(V& v) {
        v("ItemPrefab", ItemPrefab);
        v("Icon", Icon);
    }
};

// One cell code of a level's grid shape.
struct GridObject {
    engine::TemplateRef Block;  // a BlockBase template
    engine::Color GridColor;    // only an editor aid

    template <class V>
    void Visit(V& v) {
        v("Block", Block);
        v("GridColor", GridColor);
    }
};

// Block templates by cell code: code k >= 1 uses GridObjects[k - 1].
struct GridObjectsData {
    std::vector<GridObject> GridObjects;

    template <class V>
    void Visit(V& v) {
        v("GridObjects", GridObjects);
    }
};

// How a freshly created item grows in, and the bar slot it flies to.
struct BlockItemInitData {
    engine::AnimationCurve InitScaleCurve;
    float InitScaleTime = 0;
    // Filled in by whoever starts an item with its own pair's slot; never part of the asset.
    engine::Ref<::BarItem> BarItem;

    template <class V>
    void Visit(V& v) {
        v("InitScaleCurve", InitScaleCurve);
        v("InitScaleTime", InitScaleTime);
    }
};

class GameConfig : public Tarvo::Configs::Config {
public:
    engine::TemplateRef MergeParticles;
    engine::TemplateRef LinkPrefab;
    engine::TemplateRef SwapPointPrefab;
    std::vector<::BlockData> BlocksData;
    ::GridObjectsData GridObjectsData;
    ::BlockItemInitData BlockItemInitData;
    std::vector<std::string> BlockMaterials;  // by name
    bool RandomFirstMaterial = false;
    bool SpawnItemsInBlocks = true;
    int32_t ReferenseWidth = 3;
    float ReferenseScale = 1;
    int32_t SecondReferenseWidth = 4;
    float SecondReferenseScale = 1;
    float BlockItemTargetCameraDistance = 13;
    engine::Vec3 BlockItemTargetScale{0.5f, 0.5f, 0.5f};
    int32_t BlockLayer = 0;  // layer mask: bit n is layer n
    bool IsDebug = true;

    // The scale rule is a line through (ReferenseWidth, ReferenseScale) and
    // (SecondReferenseWidth, SecondReferenseScale): equal widths would divide by zero.
    bool Check(std::string& why) const override;

    template <class V>
    void Visit(V& v) {
        v("MergeParticles", MergeParticles);
        v("LinkPrefab", LinkPrefab);
        v("SwapPointPrefab", SwapPointPrefab);
        v("BlocksData", BlocksData);
        v("GridObjectsData", GridObjectsData);
        v("BlockItemInitData", BlockItemInitData);
        v("BlockMaterials", BlockMaterials);
        v("RandomFirstMaterial", RandomFirstMaterial);
        v("SpawnItemsInBlocks", SpawnItemsInBlocks);
        v("ReferenseWidth", ReferenseWidth);
        v("ReferenseScale", ReferenseScale);
        v("SecondReferenseWidth", SecondReferenseWidth);
        v("SecondReferenseScale", SecondReferenseScale);
        v("BlockItemTargetCameraDistance", BlockItemTargetCameraDistance);
        v("BlockItemTargetScale", BlockItemTargetScale);
        v("BlockLayer", BlockLayer);
        v("IsDebug", IsDebug);
    }
};
