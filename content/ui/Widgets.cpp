/*
 * Builds interface objects in code, from bare nodes up to finished buttons. Objects made here
 * start in Node; Placed and Stretched then set the rectangle, while Picture, the labels and the
 * buttons add components to an object the caller supplies. Both label functions run PlainLabel and
 * then Localised, and the buttons combine these pieces. Keys and Pop make curves, and PlayOnShow
 * attaches a finished clip.
 */
#include "content/ui/Widgets.h"

#include <memory>

#include "content/ui/Art.h"
#include "engine/ui/RectTransform.h"
#include "lib/Localisation/LocalisationId.h"
#include "lib/Localisation/LocalisationTextMesh.h"

namespace content::ui {

// A null `parent` makes an object with no parent transform.
SceneObject* Node(SceneObject* parent, const std::string& name) {
    return engine::CreateUiObject(name, parent ? &parent->GetTransform() : nullptr);
}

SceneObject* Placed(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos) {
    SceneObject* o = Node(parent, name);
    // Both anchor corners are the same point, so `size` is absolute and does not follow the
    // parent's.
    o->GetComponent<engine::RectTransform>()->Set(anchor, anchor, pivot, size, pos);
    return o;
}

SceneObject* Stretched(SceneObject* parent, const std::string& name, float inset) {
    SceneObject* o = Node(parent, name);
    o->GetComponent<engine::RectTransform>()->Stretch(inset);
    return o;
}

engine::Image* Picture(SceneObject* o, const char* sprite, const Color& color, bool sliced, bool hit) {
    auto* image = o->AddComponent<engine::Image>();
    // Null means no sprite; building a std::string from a null pointer would be undefined
    // behaviour.
    if (sprite) image->SetSprite(std::string(sprite));
    if (sliced) image->SetType(engine::Image::Type::Sliced);
    else image->SetPreserveAspect(true);
    image->SetColor(color);
    image->SetRaycastTarget(hit);
    return image;
}

namespace {

engine::Text* PlainLabel(SceneObject* o, const std::string& text, int maxSize, const Color& color,
                         engine::TextAnchor align) {
    auto* label = o->AddComponent<engine::Text>();
    label->SetFont(UI_FONT);
    label->SetText(text);
    // The text may shrink to a third of `maxSize` to fit, by integer division: 72 gives a range of
    // 24 to 72.
    label->SetBestFit(true, maxSize / 3, maxSize);
    label->SetFontSize(maxSize);
    label->SetAlignment(align);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    return label;
}

template <class L>
L* Localised(SceneObject* o, const std::string& id) {
    // The id, and the text added by PlainLabel, are on the object before EditorSetUp runs; keep
    // this order.
    o->AddComponent<Tarvo::Localisation::LocalisationId>()->Id = id;
    auto* localised = o->AddComponent<L>();
    localised->EditorSetUp();
    return localised;
}

}  // namespace

engine::Text* Label(SceneObject* o, const std::string& id, const std::string& text, int maxSize, const Color& color,
                    engine::TextAnchor align) {
    engine::Text* label = PlainLabel(o, text, maxSize, color, align);
    Localised<Tarvo::Localisation::LocalisationTextMesh>(o, id);
    return label;
}

Tarvo::Localisation::LocalisationTextMeshValue* ValueLabel(SceneObject* o, const std::string& id, const std::string& text,
                                                           int maxSize, const Color& color, engine::TextAnchor align) {
    PlainLabel(o, text, maxSize, color, align);
    return Localised<Tarvo::Localisation::LocalisationTextMeshValue>(o, id);
}

namespace {

void PressedLooks(engine::Selectable& button) {
    button.colors.highlighted = {1.04f, 1.04f, 1.04f, 1};
    button.colors.pressed = {0.8f, 0.8f, 0.82f, 1};
}

constexpr float kClickDelay = 0.12f;

}  // namespace

Tarvo::UI::Components::TButton* RaisedButton(SceneObject* o, const Color& color, const std::string& id,
                                             const std::string& label, const char* icon) {
    engine::Image* face = Picture(o, BUTTON_SPRITE, color, true, true);
    auto* button = o->AddComponent<Tarvo::UI::Components::TButton>();
    button->ClickDelayInS = kClickDelay;
    button->SetTargetGraphic(face);
    PressedLooks(*button);
    // The face sits above the lip: the label is raised with it.
    SceneObject* text = Stretched(o, "Label");
    auto* rect = text->GetComponent<engine::RectTransform>();
    // With an icon on the right the label keeps clear of it.
    rect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {icon ? -200.0f : -60.0f, -46}, {icon ? -55.0f : 0.0f, 8});
    Label(text, id, label, 72, Color::White());
    if (icon) Picture(Placed(o, "Icon", {1, 0.5f}, {1, 0.5f}, {74, 74}, {-44, 8}), icon, Color::White());
    return button;
}

Tarvo::UI::Components::TButton* RoundButton(SceneObject* o, const Color& color, const char* icon) {
    engine::Image* face = Picture(o, ROUND_BUTTON_SPRITE, color, false, true);
    // Picture turns aspect keeping on for unsliced images; it goes off again here so that the face
    // fills its whole rectangle.
    face->SetPreserveAspect(false);
    auto* button = o->AddComponent<Tarvo::UI::Components::TButton>();
    button->ClickDelayInS = kClickDelay;
    button->SetTargetGraphic(face);
    PressedLooks(*button);
    SceneObject* glyph = Stretched(o, "Icon", 30);
    glyph->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 5});
    Picture(glyph, icon, Color::White());
    return button;
}

engine::AnimationCurve Keys(std::initializer_list<std::pair<float, float>> points) {
    engine::AnimationCurve c;
    // Zero tangents make the curve flat at each key, so it eases between the points without
    // passing beyond their values.
    for (auto [t, v] : points) c.AddKey({t, v, 0, 0});
    return c;
}

engine::AnimationCurve Pop(float start, float length, float from, float peak) {
    // The peak falls at 60% of `length`: Pop(0.2, 0.5) holds 0 until 0.2, reaches 1.2 at 0.5 and
    // settles at 1 at 0.7.
    return Keys({{0, from}, {start, from}, {start + length * 0.6f, peak}, {start + length, 1}});
}

engine::Animator* PlayOnShow(SceneObject* o, engine::AnimationClip clip) {
    auto* animator = o->AddComponent<engine::Animator>();
    // Screens may be shown while the game is paused.
    animator->unscaledTime = true;
    engine::AnimatorState state;
    // The name is copied before the clip is moved from on the next line; the other way round it
    // could be empty.
    state.name = clip.name;
    state.clip = std::make_shared<const engine::AnimationClip>(std::move(clip));
    animator->AddState(std::move(state));
    return animator;
}

}  // namespace content::ui
