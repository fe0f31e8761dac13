/*
 * Lays out the UI canvases, flattens their controls into one list of triangles and finds which
 * controls lie under a screen point. Enabled canvases register themselves and ActiveCanvases picks
 * the roots among them. Drawing and hit testing share one walk of each root's tree, so they agree
 * on order and clipping. Both a layout and the draw list are kept with a stamp of what they were
 * computed from, and are reused while that stamp still matches.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentCast.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
// Holds canvases in the order they were enabled, which later decides between equal sorting orders.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Visits the drawn controls below `o` in drawing order with their rectangle and the clip that
// applies to each. Rectangles are handed down, each computed once from its parent's.
template <class F>
void Walk(SceneObject& o, const UiRect* parentRect, bool clipped, UiRect clip, int& depth, F&& visit) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.IsActiveInHierarchy()) return;
    const RectTransform* rt = nullptr;
    for (auto& c : o.Components()) {
        if (c->IsDestroying()) continue;
        if (RectTransform::IsRect(*c)) {
            rt = static_cast<const RectTransform*>(c.get());
        } else if (const Component& comp = *c; &typeid(comp) == &typeid(RectMask) && c->Enabled()) {
            // Masks are gathered before any graphic is visited, so a mask also clips the graphics
            // on its own object, whatever the component order. Nested masks intersect; clip is
            // passed by value, so siblings of this object are not affected.
            const UiRect r = static_cast<const RectMask&>(*c).ClipRect();
            clip = clipped ? UiRect::Intersect(clip, r) : r;
            clipped = true;
        }
    }
    UiRect mine;
    if (rt) mine = rt->RectFor(parentRect);
    for (auto& c : o.Components()) {
        if (RectTransform::IsRect(*c) || !c->Enabled() || c->IsDestroying()) continue;
        // Depth counts visited graphics, parents before children and earlier siblings first, so a
        // greater depth means drawn later and further in front.
        if (auto* g = ComponentAs<Graphic>(c.get())) visit(*g, mine, clipped, clip, depth++);
    }
    for (Transform* ch : o.GetTransform().Children())
        Walk(ch->Object(), rt ? &mine : nullptr, clipped, clip, depth, visit);
}

template <class F>
void WalkCanvas(SceneObject& root, F&& visit) {
    int depth = 0;
    const RectTransform* rt = RectTransform::Of(root);
    const RectTransform* parent = rt ? rt->ParentRect() : nullptr;
    // A canvas placed below another rectangle needs that parent's rectangle to resolve its own;
    // the walk itself starts at the canvas and would not know it.
    if (parent) {
        const UiRect pr = parent->Rect();
        Walk(root, &pr, false, UiRect{}, depth, visit);
    } else {
        Walk(root, nullptr, false, UiRect{}, depth, visit);
    }
}

// The clip rectangle is compared only when clipping is on, since its value has no effect
// otherwise.
bool SameClip(const UiDrawBatch& b, bool clipped, const UiRect& clip) {
    return b.clipped == clipped && (!clipped || b.clip == clip);
}
}  // namespace

float Canvas::ScaleFactor() const {
    // The floor keeps the scale above zero, because UpdateLayout divides the screen size by it.
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1e-4f;
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
    const float logW = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the two ratios as logarithms, so that doubling one side and halving the other cancel
    // out at an even match. With a 1920x1080 reference and a 3840x1080 screen the logs are 1 and
    // 0: a match of 0 gives 2, 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

namespace {
Canvas* CanvasOn(const SceneObject& o) {
    for (auto& c : o.Components()) {
        const Component& comp = *c;  // typeid of a plain reference: nothing is evaluated twice
        if (&typeid(comp) == &typeid(Canvas) && !c->IsDestroying()) return static_cast<Canvas*>(c.get());
    }
    return nullptr;
}
}  // namespace

Canvas* Canvas::InParents(const SceneObject& o) {
    // Starts at the object itself, so its own canvas wins over one further up. Disabled canvases
    // count here, unlike in IsRootCanvas.
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (Canvas* c = CanvasOn(t->Object())) return c;
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    // A disabled canvas above does not count, so the nearest enabled one below it becomes a root
    // and is laid out and drawn by itself.
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (const Canvas* c = CanvasOn(p->Object()); c && c->Enabled()) return false;
    return true;
}

void Canvas::UpdateLayout() {
    const bool root = IsRootCanvas();
    // Screen size, scale and root status are part of the stamp, so a change in one of them forces
    // a new layout even when the UI change count stands still.
    LaidOutFor now{UiChanges::Version(), Screen::Width(), Screen::Height(), root ? ScaleFactor() : 0.0f, root};
    RectTransform* rt = RectTransform::Of(Object());
    if (rt && now == laidOut_) return;
    UiChanges::Quiet quiet;
    if (!rt) rt = Object().AddComponent<RectTransform>();
    if (root) {
        const float s = ScaleFactor();
        const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
        Transform& t = GetTransform();
        const Vec3 centre(w * 0.5f, h * 0.5f, 0);
        if (t.Position() != centre) t.SetPosition(centre);
        if (t.LocalScale() != Vec3(s, s, 1)) t.SetLocalScale({s, s, 1});
        if (t.LocalRotation() != QuatIdentity()) t.SetLocalRotation(QuatIdentity());
        // Lives until the end of this block, so it is gone before LayoutTree and Apply run below.
        RectTransform::DeferApply defer;
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0.5f, 0.5f});
        // Divided by the scale that the transform multiplies back in: a 1920 pixel wide screen at
        // scale 1.5 gives a canvas 1280 units wide that still fills the screen.
        rt->SetSizeDelta({w / s, h / s});
    }
    LayoutGroup::LayoutTree(Object());
    rt->Apply();
    // What the layout itself changed (a component added, a rectangle written) is part of it.
    now.changes = UiChanges::Version();
    laidOut_ = now;
    ++layouts_;
}

void Canvas::OnEnable() {
    Registry().emplace_back(this);
    // Dropping the old stamp makes the next call lay out again instead of trusting the layout from
    // before the canvas was disabled.
    laidOut_ = {};
    UpdateLayout();
}

void Canvas::OnDisable() {
    // Its controls leave the screen, whether it or an object above it was hidden.
    UiChanges::Touch();
    auto& r = Registry();
    // Also sweeps out references whose canvas no longer exists.
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Ref<Canvas>& c) { return !c || c.Get() == this; }),
            r.end());
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    for (auto& ref : Registry())
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    // Lowest order first, as later canvases are drawn over earlier ones. The stable sort leaves
    // equal orders in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : ActiveCanvases()) c->UpdateLayout();
}

void Canvas::AppendDrawList(UiDrawList& out) {
    WalkCanvas(Object(), [&](Graphic& g, const UiRect& rect, bool clipped, const UiRect& clip, int) {
        if (clipped && clip.Empty()) return;
        const UiMesh& mesh = g.Mesh(rect);
        if (mesh.Indices().empty()) return;
        const Mat4& m = g.GetTransform().LocalToWorld();
        const Color tint = g.Tint();
        const bool tinted = !(tint == Color::White());
        // Mesh indices count from the mesh's own first vertex, so they are shifted by this base:
        // with 8 vertices already in the list, triangle 0, 1, 2 becomes 8, 9, 10.
        const size_t base = out.vertices.size();
        Vec2 lo(INFINITY), hi(-INFINITY);
        for (const UiMeshVertex& v : mesh.Vertices()) {
            const Vec2 p(m * Vec4(v.position, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            out.vertices.push_back({p, v.uv, tinted ? Multiply(v.color, tint) : v.color});
        }
        // Tests the bounding box of the transformed vertices. A mesh that is partly inside is kept
        // whole, with the clip recorded in its batch.
        if (clipped && (hi.x < clip.x || lo.x > clip.XMax() || hi.y < clip.y || lo.y > clip.YMax())) {
            out.vertices.resize(base);  // wholly outside its mask
            return;
        }
        const int texture = g.MainTexture();
        const auto count = static_cast<uint32_t>(out.indices.size());
        // Only the last batch can be extended, because joining an earlier one would change the
        // drawing order. Texture A, then B, then A again therefore makes three batches.
        if (out.batches.empty() || out.batches.back().texture != texture ||
            !SameClip(out.batches.back(), clipped, clip)) {
            UiDrawBatch b;
            b.texture = texture;
            b.clipped = clipped;
            b.clip = clip;
            b.firstIndex = count;
            out.batches.push_back(b);
        }
        const auto& idx = mesh.Indices();
        const uint32_t nv = static_cast<uint32_t>(mesh.Vertices().size());
        // The bound drops an incomplete triangle at the end of the index list.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // An index past this mesh's vertices would point into another control's vertices or
            // beyond the list, so the whole triangle is skipped.
            if (idx[i] >= nv || idx[i + 1] >= nv || idx[i + 2] >= nv) continue;
            for (size_t k = 0; k < 3; ++k) out.indices.push_back(static_cast<uint32_t>(base) + idx[i + k]);
        }
        out.batches.back().indexCount += static_cast<uint32_t>(out.indices.size()) - count;
        // Only a batch started just above can still be at zero here; an extended one already has
        // triangles from an earlier control.
        if (out.batches.back().indexCount == 0) out.batches.pop_back();
    });
}

void Canvas::Raycast(Vec2 screen, std::vector<UiRaycastHit>& hits) {
    if (!blocksRaycasts) return;
    WalkCanvas(Object(), [&](Graphic& g, const UiRect&, bool clipped, const UiRect& clip, int d) {
        if (!g.RaycastTarget()) return;
        if (clipped && !clip.Contains(screen)) return;
        if (g.Raycast(screen)) hits.push_back({&g, &g.Object(), sortingOrder, d});
    });
}

std::vector<UiRaycastHit> Canvas::RaycastAll(Vec2 screen) {
    std::vector<UiRaycastHit> hits;
    // Hits are judged against the layout as last drawn: what the player sees is what they hit.
    for (Canvas* c : ActiveCanvases()) c->Raycast(screen, hits);
    std::stable_sort(hits.begin(), hits.end(), [](const UiRaycastHit& a, const UiRaycastHit& b) {
        // Front to back, the reverse of drawing. Depth restarts at 0 in each canvas, so the
        // sorting order has to be compared first.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

void BuildUiDrawList(UiDrawList& out) {
    // The list of the last frame stands while no control, canvas or screen has changed (every
    // canvas lays itself out first, which tells of a new screen size or scale).
    std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    for (Canvas* c : canvases) c->UpdateLayout();
    UiChanges::Quiet quiet;
    std::vector<const void*> shown(canvases.begin(), canvases.end());
    // The canvas list is compared too, in order, so enabling a canvas or a sortingOrder change
    // that swaps two of them rebuilds the list.
    if (out.builtFor == UiChanges::DrawVersion() && out.layoutsFor == Canvas::Layouts() && out.canvases == shown) return;
    // A label that adds glyphs can grow the shared atlas, which moves the texture coordinates
    // of labels already in the list: build once more in that case (the atlas rarely grows twice).
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t generation = FontLibrary::AtlasGeneration();
        out.Clear();
        for (Canvas* c : Canvas::ActiveCanvases()) {
            c->UpdateLayout();
            c->AppendDrawList(out);
        }
        // An unchanged generation means the atlas kept its layout throughout this pass, so the
        // texture coordinates collected in it agree.
        if (FontLibrary::AtlasGeneration() == generation) break;
    }
    // Read after the build, so that changes counted during the build itself do not make the next
    // frame rebuild.
    out.builtFor = UiChanges::DrawVersion();
    out.layoutsFor = Canvas::Layouts();
    out.canvases = std::move(shown);
}

}  // namespace engine
