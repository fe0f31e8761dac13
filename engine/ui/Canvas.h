#pragma once
// The screen-space overlay canvas. Its rectangle is the screen, so the world positions of the
// controls under it are screen pixels (from the bottom-left corner). With ScaleWithScreenSize
// the canvas lays out in a reference resolution and scales to the real screen, the way a phone
// layout stays the same on every screen shape.
//
// Controls draw in hierarchy order (parents before children, siblings in order), so later
// controls cover earlier ones; canvases draw in sorting order.
//
// This folder: Canvas and RectTransform (where controls stand), Graphic and its kinds Image and
// Text (with TextLayout, TextMarkup, Font, FontSources), Sprite and UiTexture, LayoutGroup,
// RectMask, Button with EventSystem and PointerEvents (pointer input), UiChanges (whether anything
// changed since the last layout), UiDrawList (the frame's triangles from every canvas) and
// UiGlRenderer (drawing them over the scene).
#include <cstdint>
#include <vector>

#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;
struct UiDrawList;

// One control under a screen point, with what decides its order.
struct UiRaycastHit {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // drawing position within its canvas
};

class Canvas final : public ComponentT<Canvas> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                    // ConstantPixelSize
    Vec2 referenceResolution{1080, 1920};     // ScaleWithScreenSize
    float matchWidthOrHeight = 0;             // 0: follow the width, 1: the height
    bool blocksRaycasts = true;

    // The scale from canvas units to screen pixels now.
    float ScaleFactor() const;
    // Fits the canvas to the screen, runs the layout groups and writes every rectangle; nothing
    // when neither the controls (UiChanges) nor the screen nor the canvas's settings have
    // changed since it last did.
    void UpdateLayout();

    // The shown root canvases, lowest sorting order first.
    static std::vector<Canvas*> ActiveCanvases();
    // Moves on whenever any canvas lays itself out anew. A layout's own writes are no news for
    // the other canvases (UiChanges stays), but what is drawn and hit follows them.
    static uint64_t Layouts() { return layouts_; }
    // Brings every canvas's layout up to date now (it otherwise happens after the frame's late
    // steps and before drawing or hit tests).
    static void ForceUpdateCanvases();
    // Every hit control under the screen point, topmost first, as laid out when last drawn (or
    // by the last late step): what the player sees is what the pointer hits.
    static std::vector<UiRaycastHit> RaycastAll(Vec2 screen);

    // For the draw list and hit tests.
    void AppendDrawList(UiDrawList& out);
    void Raycast(Vec2 screen, std::vector<UiRaycastHit>& hits);
    // True when no canvas is above this one.
    bool IsRootCanvas() const;
    // The canvas on the object or nearest above it, or null (exact type checks: asked often).
    static Canvas* InParents(const SceneObject& o);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override { UpdateLayout(); }

private:
    // What the last layout was made for.
    struct LaidOutFor {
        uint64_t changes = ~uint64_t{0};
        int screenWidth = 0, screenHeight = 0;
        float scale = 0;
        bool root = false;
        bool operator==(const LaidOutFor&) const = default;
    };
    LaidOutFor laidOut_;
    static inline uint64_t layouts_ = 0;
};

}  // namespace engine
