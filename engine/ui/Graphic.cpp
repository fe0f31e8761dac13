/*
 * Keeps a control's mesh cached and rebuilds it on request, when it is marked dirty or its
 * rectangle differs from the one last built for. Setters ignore equal values and report real
 * changes to UiChanges.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiChanges.h"

namespace engine {

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetTint(const Color& c) {
    if (c == tint_) return;
    // The default mesh is built from the colour alone, so a new tint needs no rebuild.
    tint_ = c;
    UiChanges::TouchDrawn();
}

void Graphic::SetRaycastTarget(bool v) {
    if (v == raycastTarget_) return;
    raycastTarget_ = v;
    UiChanges::Touch();
}

void Graphic::SetVerticesDirty() {
    dirty_ = true;
    UiChanges::TouchDrawn();
}

const UiMesh& Graphic::Mesh() {
    const RectTransform* rt = Rect();
    return Mesh(rt ? rt->Rect() : UiRect{});
}

const UiMesh& Graphic::Mesh(const UiRect& r) {
    // Runs before the dirty test so that a SetVerticesDirty call inside it takes effect in this
    // same request.
    OnBeforeMesh(r);
    if (dirty_ || !(r == builtFor_)) {
        mesh_.Clear();
        if (Rect()) OnPopulateMesh(mesh_);
        builtFor_ = r;
        dirty_ = false;
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(UiMesh& mesh) {
    const UiRect r = Rect()->Rect();
    mesh.AddRect(r.Min(), r.Max(), ToColor32(color_));
}

bool Graphic::Raycast(Vec2 screen) const {
    const RectTransform* rt = Rect();
    return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine
