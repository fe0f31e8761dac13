#pragma once
// Building blocks for the screens: placed rectangles, pictures, labels, raised buttons and the
// little animations that make them feel alive.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"
#include "presentation/TButton.h"

namespace content::ui {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// The interface font: rounded and heavy reads best on small screens.
inline constexpr const char* UI_FONT = "DejaVu Sans:bold";

// The game's palette.
namespace palette {
inline const Color kInk{0.20f, 0.22f, 0.36f, 1};
inline const Color kGreen{0.30f, 0.80f, 0.36f, 1};
inline const Color kOrange{1.00f, 0.68f, 0.22f, 1};
inline const Color kBlue{0.42f, 0.55f, 0.95f, 1};
inline const Color kPurple{0.55f, 0.36f, 0.95f, 1};
inline const Color kRed{0.93f, 0.32f, 0.36f, 1};
inline const Color kDim{0.05f, 0.06f, 0.16f, 0.55f};
}  // namespace palette

SceneObject* Node(SceneObject* parent, const std::string& name);
// A rectangle of `size` at `pos` from the anchor point `anchor` of its parent, pivot at `pivot`.
SceneObject* Placed(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos);
// A rectangle filling its parent, `inset` pixels in.
SceneObject* Stretched(SceneObject* parent, const std::string& name, float inset = 0);

// A picture; decorations are not hit by the pointer (only controls are).
engine::Image* Picture(SceneObject* o, const char* sprite, const Color& color, bool sliced = false,
                       bool hit = false);
// A label showing the current language's text for the text id `id` (every language's data
// in content/resources/Tarvo/Localisation/Data has it); `text` is its English, shown until the
// texts are loaded. Every text a player reads goes through one of these.
engine::Text* Label(SceneObject* o, const std::string& id, const std::string& text, int maxSize, const Color& color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// The same for a text with a value put in its "{0}" ("LEVEL {0}"): set the value through the
// component returned.
Tarvo::Localisation::LocalisationTextMeshValue* ValueLabel(SceneObject* o, const std::string& id, const std::string& text,
                                                           int maxSize, const Color& color,
                                                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

// A raised button in `color` with a white label (text id `id`, English `label`); its action
// follows the tap after a short delay, long enough to see the press.
Tarvo::UI::Components::TButton* RaisedButton(SceneObject* o, const Color& color, const std::string& id,
                                             const std::string& label, const char* icon = nullptr);
// A round raised button with a white icon.
Tarvo::UI::Components::TButton* RoundButton(SceneObject* o, const Color& color, const char* icon);

// Curves for the animations.
engine::AnimationCurve Keys(std::initializer_list<std::pair<float, float>> points);
// 0 until `start`, overshooting to `peak` and settling at 1 by `start + length`.
engine::AnimationCurve Pop(float start, float length, float from = 0, float peak = 1.2f);

// An animator that plays `clip` once each time its object is shown.
engine::Animator* PlayOnShow(SceneObject* o, engine::AnimationClip clip);

}  // namespace content::ui
