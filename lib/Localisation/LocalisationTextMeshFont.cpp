/*
 * Gives a label the current font when it is enabled and again at every language change. The
 * subscription lasts from OnCreate to OnDestroy, so a disabled label follows changes too.
 */
#include "lib/Localisation/LocalisationTextMeshFont.h"

#include "lib/Localisation/LocalisationSingleton.h"
#include "lib/Localisation/LocalisationTextMesh.h"

namespace Tarvo::Localisation {

void LocalisationTextMeshFont::EditorSetUp() { _textMesh = SetUpLabel(*this); }

void LocalisationTextMeshFont::OnCreate() {
    LocalisationSingleton::OnLanguageChanged += engine::Bind(this, &LocalisationTextMeshFont::LanguageChanged);
    _subscribed = true;
}

void LocalisationTextMeshFont::OnDestroy() {
    if (_subscribed)
        LocalisationSingleton::OnLanguageChanged -= engine::Bind(this, &LocalisationTextMeshFont::LanguageChanged);
    _subscribed = false;
}

void LocalisationTextMeshFont::OnEnable() {
    _state = true;
    // Fetched afresh, because a change made before OnCreate subscribed was never announced to this
    // label.
    _font = LocalisationSingleton::Font();
    Active(true);
}

void LocalisationTextMeshFont::OnDisable() {
    _state = false;
    Active(false);
}

void LocalisationTextMeshFont::Active(bool state) {
    engine::Text* label = _textMesh.Get();
    if (!label) return;
    label->SetEnabled(state);
    if (state) UpdateFont();
}

void LocalisationTextMeshFont::LanguageChanged(LanguageType) {
    _font = LocalisationSingleton::Font();
    UpdateFont();
}

void LocalisationTextMeshFont::UpdateFont() {
    // Unlike the text labels, no font at all leaves the label's own font in place.
    engine::Text* label = _textMesh.Get();
    // _font is only tested here; OnEnable and LanguageChanged both refresh it first, so it agrees
    // with the font that is set.
    if (label && !_font.empty()) label->SetFont(LocalisationSingleton::Font());
}

}  // namespace Tarvo::Localisation
