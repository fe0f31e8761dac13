#pragma once
// Shows the player why a pair does not meet. While a block is dragged, the corridor its pair
// needs clear (the width of the board a block takes, from one block to the other) is laid
// faintly over the board. When the finger lets go and the pair still does not connect, each
// block standing in that corridor flashes a ring for a moment. It only draws: nothing of it
// takes part in the board's physics or rules.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Color.h"
#include "engine/resources/TemplateRef.h"

class Block;
class BlockBase;
namespace engine {
class SceneObject;
}

// A ring flashed around one block: it follows the block, pulses and goes.
class BlockerMark : public engine::ComponentT<BlockerMark> {
public:
    // Editor values: the pulses' colour and the seconds the mark lasts.
    engine::Color _color{1.0f, 0.25f, 0.2f, 1};
    float _duration = 1.1f;

    engine::Ref<BlockBase> Target;

    // 0 to 1: how strongly the mark shows `time` seconds after it came up (two pulses, fading).
    static float Strength(float time, float duration);
    float Age() const { return _age; }

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnUpdate() override;

private:
    float _age = 0;
};

class PairHints : public engine::ComponentT<PairHints> {
public:
    // Editor values.
    // A band one unit long along x (from 0 to 1) and one unit wide, drawn faintly.
    engine::TemplateRef _corridorTemplate;
    // A ring around a block of one unit, carrying a BlockerMark.
    engine::TemplateRef _markTemplate;
    // Frames after the release at which the pair's connection is looked at: the connection test
    // runs each frame, so by then a pair whose way is clear is connecting.
    int _settleFrames = 2;

    // The blocks other than the pair's own that stand in the corridor between the two blocks,
    // nearest the first first. The same three lines the pair's connection test looks along.
    static std::vector<BlockBase*> BlockersBetween(const Block& block);

    // What is shown now: the corridor (hidden when no block is dragged) and the marks up.
    engine::SceneObject* Corridor() const { return _corridor.Get(); }
    const std::vector<engine::Ref<BlockerMark>>& Marks() const { return _marks; }

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnUpdate() override;

private:
    Block* FindDragged() const;
    void PlaceCorridor(const Block* dragged);
    void Mark(BlockBase& blocker);

    engine::Ref<Block> _dragged;
    engine::Ref<Block> _released;
    int _sinceRelease = 0;
    engine::Ref<engine::SceneObject> _corridor;
    std::vector<engine::Ref<BlockerMark>> _marks;
};
