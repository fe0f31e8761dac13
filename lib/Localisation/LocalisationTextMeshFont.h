#pragma once
// A label that keeps its own text and only takes the current language's font: numbers, names and
// other texts that read the same in every language still need glyphs of the language's script
// around them to look right.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LanguageType.h"

namespace Tarvo::Localisation {

class LocalisationTextMeshFont : public engine::ComponentT<LocalisationTextMeshFont> {
public:
    engine::Ref<engine::Text> _textMesh;
    std::string _font;  // the font last fetched
    bool _state = false;

    void EditorSetUp();
    void RemapRefs(engine::RefRemapper& r) override { r(_textMesh); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Active(bool state);
    void LanguageChanged(LanguageType language);
    void UpdateFont();
    bool _subscribed = false;
};

}  // namespace Tarvo::Localisation
