/*
 * Fetches the text in the plural form that suits the first value, then formats the values into it
 * for the label. Setting values fetches again before drawing; enabling only redraws the text
 * already held.
 */
#include "lib/Localisation/LocalisationTextMeshValue.h"

#include <charconv>
#include <span>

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
    // Drops the second value of an earlier SetValues, so that it cannot fill "{1}" beside the new
    // first value.
    _second.reset();
    // The plural form may change with the value.
    _text = FetchText();
    UpdateLabel();
}

void LocalisationTextMeshValue::SetValues(const std::string& first, const std::string& second) {
    _value = first;
    _second = second;
    _text = FetchText();
    UpdateLabel();
}

std::optional<std::string> LocalisationTextMeshValue::FetchText() const {
    const LocalisationId* id = _localisationId.Get();
    if (!id || id->Id.empty()) return std::nullopt;
    long long count = 0;
    const char* begin = _value.data();
    const auto [end, error] = std::from_chars(begin, begin + _value.size(), count);
    // The whole string must parse: "12" picks a plural form, while "12.5", "", or a number too
    // large for long long takes the plain text.
    if (error == std::errc() && end == begin + _value.size() && !_value.empty())
        return LocalisationSingleton::GetText(id->Id, count);
    return LocalisationSingleton::GetText(id->Id);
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
    const Tarvo::Utils::FormatArg args[] = {Tarvo::Utils::FormatArg(_value),
                                            Tarvo::Utils::FormatArg(_second.value_or(std::string()))};
    std::string shown;
    if (!Tarvo::Utils::ExtensionMethods::TryFormat(*_text, std::span(args, _second ? 2 : 1), shown)) shown = *_text;
    label->SetText(shown);
    label->SetFont(LocalisationSingleton::Font());
}

}  // namespace Tarvo::Localisation
