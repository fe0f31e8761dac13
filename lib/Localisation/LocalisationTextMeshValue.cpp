#include "lib/Localisation/LocalisationTextMeshValue.h"

#include "lib/ExtensionMethods/Format.h"
#include "lib/Localisation/LocalisationSingleton.h"
#include "lib/Localisation/LocalisationTextMesh.h"

namespace Tarvo::Localisation {

void LocalisationTextMeshValue::EditorSetUp() {
    BaseLocalisationComponent::EditorSetUp();
    _textMesh = SetUpLabel(*this);
}

void LocalisationTextMeshValue::SetValue(const std::string& value) {
    _value = value;
    UpdateLabel();
}

void LocalisationTextMeshValue::Active(bool state) {
    engine::Text* label = _textMesh.Get();
    if (!label) return;
    label->SetEnabled(state);
    if (state) UpdateLabel();
}

void LocalisationTextMeshValue::UpdateLabel() {
    engine::Text* label = _textMesh.Get();
    if (!label || !_text) return;
    const Tarvo::Utils::FormatArg args[] = {Tarvo::Utils::FormatArg(_value)};
    std::string shown;
    if (!Tarvo::Utils::ExtensionMethods::TryFormat(*_text, args, shown)) shown = *_text;
    label->SetText(shown);
    label->SetFont(LocalisationSingleton::Font());
}

}  // namespace Tarvo::Localisation
