#pragma once
// Writes what a label shows: through its localised value where it has one (the label's text in
// every language is then just the value), else straight into the label.
#include <string>

#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"

inline void SetShownText(engine::Text* label, const std::string& text) {
    if (!label) return;
    if (auto* value = label->GetComponent<Tarvo::Localisation::LocalisationTextMeshValue>()) value->SetValue(text);
    else label->SetText(text);
}
