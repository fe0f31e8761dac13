#pragma once
// A label whose whole text is the current language's text for its id, drawn in the language's font.
#include "engine/ui/Text.h"
#include "lib/Localisation/BaseLocalisationComponent.h"

namespace Tarvo::Localisation {

class LocalisationTextMesh : public engine::ComponentT<LocalisationTextMesh, BaseLocalisationComponent> {
public:
    engine::Ref<engine::Text> _textMesh;

    void EditorSetUp() override;
    void RemapRefs(engine::RefRemapper& r) override {
        BaseLocalisationComponent::RemapRefs(r);
        r(_textMesh);
    }

protected:
    void Active(bool state) override;
    void TextChanged() override { UpdateLabel(); }

private:
    void UpdateLabel();
};

// The shared part of the editor set-up of the labels: the label of the object, with the colour
// markup of the texts switched on.
engine::Text* SetUpLabel(engine::Component& owner);

}  // namespace Tarvo::Localisation
