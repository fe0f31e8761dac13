#pragma once
// A drawn control: a colour, a mesh it fills in its own rectangle, a texture, and whether the
// pointer can hit it. Subclasses (Image, Text, the game's own drawn controls) override
// OnPopulateMesh; a change that alters the mesh calls SetVerticesDirty. Being enabled again
// rebuilds the mesh too: a subclass that overrides OnEnable calls Graphic::OnEnable().
#include "engine/animation/AnimationTargets.h"
#include "engine/core/Component.h"
#include "engine/resources/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTexture.h"

namespace engine {

// What a layout group reads from a child on one axis.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

class Graphic : public Component, public AnimatedColorTarget {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c);
    // A multiplier applied when drawn, kept apart from the colour so that a button's pressed or
    // disabled look never overwrites the colour the control was given.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& c);
    // The colour as drawn: colour times tint.
    Color DrawnColor() const { return color_ * tint_; }

    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v);

    // The mesh is made again before it is next drawn. A change that also alters the sizes the
    // control offers a layout (GetLayoutSizes) tells UiChanges::Touch as well.
    void SetVerticesDirty();
    virtual int MainTexture() const { return UiTextures::kWhite; }

    RectTransform* Rect() const { return RectTransform::Of(Object()); }
    // The mesh in local space, rebuilt first when something changed.
    const UiMesh& Mesh();
    // The same, when the caller already knows the control's rectangle.
    const UiMesh& Mesh(const UiRect& rect);
    // Whether the screen point lies on this control (its rectangle; masks are the caller's).
    virtual bool Raycast(Vec2 screen) const;

    virtual LayoutSizes GetLayoutSizes(int /*axis*/) { return {}; }

    Color AnimatedColor() const override { return color_; }
    void SetAnimatedColor(const Color& c) override { SetColor(c); }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    // Fills `mesh` (already cleared) in local space; the default is the rectangle in the colour.
    virtual void OnPopulateMesh(UiMesh& mesh);
    // Runs before every mesh request with the current rectangle: a subclass that notices an
    // outside change (a font atlas that grew) calls SetVerticesDirty here.
    virtual void OnBeforeMesh(const UiRect& /*rect*/) {}
    void OnEnable() override { dirty_ = true; }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    bool dirty_ = true;
    UiRect builtFor_;
    UiMesh mesh_;
};

}  // namespace engine
