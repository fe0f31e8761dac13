/*
 * Enabling the component and a changed text both end in UpdateLabel, which copies the base
 * component's text and the current font into the label found by the editor set-up.
 */
#include "lib/Localisation/LocalisationTextMesh.h"

#include "engine/core/SceneObject.h"
#include "lib/Localisation/LocalisationSingleton.h"

namespace Tarvo::Localisation {

engine::Text* SetUpLabel(engine::Component& owner) {
    engine::Text* label = owner.GetComponent<engine::Text>();
    if (label) label->SetRichText(true);
    return label;
}

void LocalisationTextMesh::EditorSetUp() {
    BaseLocalisationComponent::EditorSetUp();
    _textMesh = SetUpLabel(*this);
}

void LocalisationTextMesh::Active(bool state) {
    engine::Text* label = _textMesh.Get();
    if (!label) return;
    label->SetEnabled(state);
    if (state) UpdateLabel();
}

void LocalisationTextMesh::UpdateLabel() {
    engine::Text* label = _textMesh.Get();
    // Without a text the label keeps its last text and font instead of going blank.
    if (!label || !_text) return;
    label->SetText(*_text);
    label->SetFont(LocalisationSingleton::Font());
}

}  // namespace Tarvo::Localisation
