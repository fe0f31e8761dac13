#pragma once
// Base of the labels that show a text of the current language. The text is fetched by the id of
// the LocalisationId on the same object each time the component is enabled and each time the
// language changes; the component hears every change, disabled or not, for as long as it exists.
// A text the data lacks (unknown id, no texts loaded) is none, and the label keeps what it shows.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "lib/Localisation/LanguageType.h"
#include "lib/Localisation/LocalisationId.h"

namespace Tarvo::Localisation {

class BaseLocalisationComponent : public engine::Component {
public:
    engine::Ref<LocalisationId> _localisationId;
    std::optional<std::string> _text = std::string();
    bool _state = false;

    // What the editor does when the component is attached: finds (or adds) the LocalisationId of
    // the object and the label it drives.
    virtual void EditorSetUp();

    // Switches the label to another text ("pause.sound_off" for "pause.sound_on") and shows it
    // at once, enabled or not: screens choose which text a label shows, never the text itself.
    void SetId(const std::string& id);

    void RemapRefs(engine::RefRemapper& r) override { r(_localisationId); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void TextChanged() = 0;
    virtual void Active(bool state) = 0;

    // The current language's text for the label's id.
    virtual std::optional<std::string> FetchText() const;

private:
    void LanguageChanged(LanguageType language);
    bool _subscribed = false;
};

}  // namespace Tarvo::Localisation
