#pragma once
// The rectangle of a user-interface object, laid out against its parent's rectangle:
//   size = parentSize * (anchorMax - anchorMin) + sizeDelta
// and the pivot sits at anchoredPosition from the anchor reference point (the pivot's place in
// the anchor rectangle). The object's Transform carries the result as its local position, so
// world positions under an overlay canvas are screen pixels. Code that moves the Transform
// directly is respected: the next layout reads the move back into anchoredPosition.
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform final : public ComponentT<RectTransform>, private TransformObserver {
public:
    RectTransform() = default;
    RectTransform(const RectTransform& o);
    RectTransform& operator=(const RectTransform&) = delete;
    ~RectTransform() override;

    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // All of it at once, laid out once.
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);
    // Fills the parent, with `inset` pixels kept free on every side.
    void Stretch(float inset = 0);

    // The rectangle in local space: its lower-left corner relative to the pivot, and its size.
    UiRect Rect() const;
    // The same, given the parent's rectangle (null: no parent rectangle), for passes that walk
    // the tree top-down.
    UiRect RectFor(const UiRect* parentRect) const;
    Vec2 Size() const { return Rect().Size(); }
    // Sets the size on one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors this axis to one edge of the parent, `inset` pixels in, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // World corners, in order lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec3 (&out)[4]) const;
    // The bounding box of the world corners (screen pixels under an overlay canvas).
    UiRect WorldRect() const;
    Vec3 WorldPosition() const { return GetTransform().Position(); }
    // The screen point in the rectangle (local corners mapped through the Transform).
    bool ContainsScreenPoint(Vec2 p) const;

    RectTransform* ParentRect() const;
    // Writes this rectangle and every rectangle below it into their Transforms.
    void Apply();
    // The layout pass calls this top-down with the parent's rectangle already computed.
    void ApplyTree(const UiRect* parentRect);

    // The object's rectangle, or null. Called for every control every frame, so it compares
    // exact types (the class is final) rather than casting each component.
    static RectTransform* Of(const SceneObject& o) {
        for (auto& c : o.Components())
            if (IsRect(*c) && !c->IsDestroying()) return static_cast<RectTransform*>(c.get());
        return nullptr;
    }
    static bool IsRect(const Component& c) { return &typeid(c) == &typeid(RectTransform); }

    // While one is open, setters only record their values; whoever opened it applies the tree
    // afterwards (the layout pass sets many children and writes each Transform once).
    class DeferApply {
    public:
        DeferApply() { ++deferDepth_; }
        ~DeferApply() { --deferDepth_; }
        DeferApply(const DeferApply&) = delete;
        DeferApply& operator=(const DeferApply&) = delete;
    };

protected:
    void OnEnable() override { Apply(); }

private:
    friend class UiChanges;
    // A move of the transform, by the layout or by anyone else, is news for the canvases.
    void OnTransformChanged() override;
    void Observe();
    // Its place is not the one the layout last wrote (or it was never laid out).
    bool MovedByOthers() const { return !synced_ || GetTransform().LocalPosition() != written_; }

    Vec2 AnchorReference(const UiRect* parentRect) const;
    void SyncFromTransform() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    // What the last layout wrote, to tell our own writes from someone else's.
    mutable Vec3 written_{0, 0, 0};
    mutable Vec2 writtenRef_{0, 0};
    mutable bool synced_ = false;
    bool observing_ = false;  // subscribed to this object's transform; a copy subscribes anew
    bool placedPending_ = false;  // in UiChanges' list of moves still to be looked at
    static inline int deferDepth_ = 0;
};

// The screen point in `t`'s local plane; false when the transform flattens the plane.
bool ScreenToLocalPoint(const Transform& t, Vec2 screen, Vec2& local);

// A new scene object with a rectangle, under `parent` (a UI object) or as a root.
SceneObject* CreateUiObject(const std::string& name, Transform* parent = nullptr);

}  // namespace engine
