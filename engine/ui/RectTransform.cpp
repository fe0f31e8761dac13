/*
 * Turns anchors, pivot, size delta and anchored position into local positions on Transforms, and
 * answers size and hit questions from the same values. A setter changes its field and calls Apply,
 * which works out the parent's rectangle and walks down through ApplyTree. Sizes are not cached
 * but computed up the chain of parents. What the last layout wrote is remembered, so that
 * SyncFromTransform can tell a foreign move from the layout's own.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/World.h"
#include "engine/ui/UiChanges.h"

namespace engine {

// observing_ and placedPending_ are left at false on purpose: they describe the source's own
// subscription and list entry, which the copy does not have.
RectTransform::RectTransform(const RectTransform& o)
    : ComponentT<RectTransform>(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      sizeDelta_(o.sizeDelta_),
      anchoredPosition_(o.anchoredPosition_),
      written_(o.written_),
      writtenRef_(o.writtenRef_),
      synced_(o.synced_) {}

// The transform outlives the object's components (it is the object's own member), so it is still
// there to be told.
RectTransform::~RectTransform() {
    if (observing_) GetTransform().Unsubscribe(this);
}

void RectTransform::Observe() {
    if (observing_) return;
    GetTransform().Subscribe(this);
    observing_ = true;
}

void RectTransform::OnTransformChanged() { UiChanges::Placed(*this); }

// Looks one level up only. A plain object between two rectangles cuts the chain, and the lower one
// is then laid out as if it had no parent.
RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform().Parent();
    return p ? RectTransform::Of(p->Object()) : nullptr;
}

UiRect RectTransform::RectFor(const UiRect* parentRect) const {
    const Vec2 parentSize = parentRect ? parentRect->Size() : Vec2(0, 0);
    // A parent 800 wide with anchors 0 to 1 and a delta of -20 gives 780. With equal anchors the
    // parent's share is zero and the delta is the size.
    const Vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UiRect RectTransform::Rect() const {
    if (RectTransform* p = ParentRect()) {
        const UiRect pr = p->Rect();
        return RectFor(&pr);
    }
    return RectFor(nullptr);
}

Vec2 RectTransform::AnchorReference(const UiRect* parentRect) const {
    if (!parentRect) return {0, 0};
    const Vec2 lo = parentRect->Min() + parentRect->Size() * anchorMin_;
    const Vec2 hi = parentRect->Min() + parentRect->Size() * anchorMax_;
    // The result is in the parent's local space. A parent spanning -100 to 100, anchors 0 to 1 and
    // a pivot of 0.25 give -100 + 200 * 0.25 = -50.
    return lo + (hi - lo) * pivot_;
}

void RectTransform::SyncFromTransform() const {
    // Before the first layout written_ holds no real place, so comparing with it would turn the
    // starting position into a move.
    if (!synced_) return;
    const Vec3 lp = GetTransform().LocalPosition();
    if (lp != written_) {
        // Measured from the reference of the last layout, so anchors changed since then do not
        // distort it. With a reference of 100, a Transform moved from 130 to 150 yields 50.
        anchoredPosition_ = Vec2(lp) - writtenRef_;
        written_ = lp;
    }
}

Vec2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition_;
}

void RectTransform::ApplyTree(const UiRect* parentRect) {
    Observe();
    SyncFromTransform();
    Transform& t = GetTransform();
    const Vec2 ref = AnchorReference(parentRect);
    const Vec3 lp = t.LocalPosition();
    const Vec3 np(ref + anchoredPosition_, lp.z);
    // Skipping equal positions keeps an unchanged layout from notifying the observers.
    if (np != lp) t.SetLocalPosition(np);
    written_ = np;
    writtenRef_ = ref;
    synced_ = true;
    const UiRect mine = RectFor(parentRect);
    // A shown tree passes its hidden branches by: the layout writes the whole canvas every frame,
    // and hidden screens and panels would cost it every frame for nothing. A branch is written
    // when it is shown again (each rectangle applies itself on being enabled).
    const bool shown = Object().IsActiveInHierarchy();
    for (Transform* c : t.Children()) {
        // If the walk starts at a hidden rectangle, shown is false all the way down and no child
        // is skipped.
        if (shown && !c->Object().IsActiveInHierarchy()) continue;
        if (RectTransform* rt = RectTransform::Of(c->Object())) rt->ApplyTree(&mine);
    }
}

void RectTransform::Apply() {
    // Comes before the deferral test, so a change is reported even when its layout is put off.
    UiChanges::Touch();
    if (deferDepth_ > 0) return;
    if (RectTransform* p = ParentRect()) {
        const UiRect pr = p->Rect();
        ApplyTree(&pr);
    } else {
        ApplyTree(nullptr);
    }
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SyncFromTransform();
    anchorMin_ = v;
    Apply();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    SyncFromTransform();
    anchorMax_ = v;
    Apply();
}
void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
    SyncFromTransform();
    anchorMin_ = mn;
    anchorMax_ = mx;
    Apply();
}
void RectTransform::SetPivot(Vec2 v) {
    SyncFromTransform();
    pivot_ = v;
    Apply();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    SyncFromTransform();
    sizeDelta_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Must precede the assignment: otherwise the sync in ApplyTree could find an outside move and
    // overwrite the new value with it.
    SyncFromTransform();
    anchoredPosition_ = v;
    Apply();
}
void RectTransform::Set(Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 sizeDelta, Vec2 pos) {
    anchorMin_ = amin;
    anchorMax_ = amax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    SyncFromTransform();
    anchoredPosition_ = pos;
    Apply();
}
void RectTransform::Stretch(float inset) {
    Set({0, 0}, {1, 1}, pivot_, {-2 * inset, -2 * inset}, {0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const RectTransform* p = ParentRect();
    const float parentSize = p ? p->Size()[a] : 0.0f;
    SyncFromTransform();
    // With a parent 400 wide and anchors 0.25 to 0.75, a size of 250 needs a delta of 250 - 200 =
    // 50.
    sizeDelta_[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    SyncFromTransform();
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The offset runs from the edge to the pivot. For size 30, inset 10 and pivot 0.5 it is 25
    // from the left edge, or -25 from the top.
    anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    Apply();
}

void RectTransform::GetWorldCorners(Vec3 (&out)[4]) const {
    const UiRect r = Rect();
    const Mat4& m = GetTransform().LocalToWorld();
    const Vec2 c[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(c[i], 0, 1));
}

UiRect RectTransform::WorldRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Vec2 mn(c[0]), mx(c[0]);
    for (auto& p : c) {
        mn = glm::min(mn, Vec2(p));
        mx = glm::max(mx, Vec2(p));
    }
    return UiRect::FromMinMax(mn, mx);
}

bool ScreenToLocalPoint(const Transform& t, Vec2 p, Vec2& local) {
    // The overlay is seen straight on: invert the plane part of the matrix only, so a control
    // scaled flat in depth still answers.
    const Mat4& m = t.LocalToWorld();
    const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // Written as a negated comparison so that a NaN determinant is refused too; local is then left
    // unset.
    if (!(glm::abs(det) > 1e-12f)) return false;
    const float dx = p.x - m[3][0], dy = p.y - m[3][1];
    local = {(m[1][1] * dx - m[1][0] * dy) / det, (-m[0][1] * dx + m[0][0] * dy) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
    Vec2 local;
    return ScreenToLocalPoint(GetTransform(), p, local) && Rect().Contains(local);
}

SceneObject* CreateUiObject(const std::string& name, Transform* parent) {
    SceneObject* o = CreateObject(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

}  // namespace engine
