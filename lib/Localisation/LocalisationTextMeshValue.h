#pragma once
// A label whose text is the current language's text for its id with a value put in: "{0}" in the
// text is replaced by the value ("Level {0}" shows "Level 12"). A text that does not fit the
// format (a "{1}" with one value, a stray brace) is shown as it is written. A whole-number first
// value picks the plural form of the text the language has for it (see LocalisationSingleton).
#include <string>

#include "engine/ui/Text.h"
#include "lib/Localisation/BaseLocalisationComponent.h"

namespace Tarvo::Localisation {

class LocalisationTextMeshValue : public engine::ComponentT<LocalisationTextMeshValue, BaseLocalisationComponent> {
public:
    engine::Ref<engine::Text> _textMesh;

    LocalisationTextMeshValue() = default;
    // The value belongs to the running label, not to its settings: a copy starts without one.
    LocalisationTextMeshValue(const LocalisationTextMeshValue& other)
        : engine::ComponentT<LocalisationTextMeshValue, BaseLocalisationComponent>(other), _textMesh(other._textMesh) {}

    void EditorSetUp() override;
    void RemapRefs(engine::RefRemapper& r) override {
        BaseLocalisationComponent::RemapRefs(r);
        r(_textMesh);
    }

    // Stores the value and shows it at once.
    virtual void SetValue(const std::string& value);
    // Two values, for "{0}" and "{1}" ("Solved in {0} moves - par {1}!").
    void SetValues(const std::string& first, const std::string& second);
    const std::string& Value() const { return _value; }

protected:
    void TextChanged() override { UpdateLabel(); }
    void Active(bool state) override;

    std::optional<std::string> FetchText() const override;

private:
    void UpdateLabel();
    std::string _value;
    std::optional<std::string> _second;
};

}  // namespace Tarvo::Localisation
