/*
 * Keeps a label's text in step with the current language. Creation subscribes to the change event
 * of LocalisationSingleton; enabling, a language change or a new id fetches _text again, and the
 * derived class is then told through Active or TextChanged. _text is stored before either hook
 * runs, so overrides can read the new value.
 */
#include "lib/Localisation/BaseLocalisationComponent.h"

#include "engine/core/SceneObject.h"
#include "lib/Localisation/LocalisationSingleton.h"

namespace Tarvo::Localisation {

void BaseLocalisationComponent::EditorSetUp() {
    LocalisationId* id = GetComponent<LocalisationId>();
    if (!id) id = Object().AddComponent<LocalisationId>();
    _localisationId = id;
}

void BaseLocalisationComponent::SetId(const std::string& id) {
    LocalisationId* localisationId = _localisationId.Get();
    if (!localisationId) return;
    localisationId->Id = id;
    _text = FetchText();
    TextChanged();
}

void BaseLocalisationComponent::OnCreate() {
    LocalisationSingleton::OnLanguageChanged += engine::Bind(this, &BaseLocalisationComponent::LanguageChanged);
    _subscribed = true;
}

void BaseLocalisationComponent::OnDestroy() {
    // The event holds a callback bound to this object, so it must be removed before the object
    // goes.
    if (_subscribed)
        LocalisationSingleton::OnLanguageChanged -= engine::Bind(this, &BaseLocalisationComponent::LanguageChanged);
    _subscribed = false;
}

void BaseLocalisationComponent::OnEnable() {
    _state = true;
    _text = FetchText();
    Active(true);
}

void BaseLocalisationComponent::OnDisable() {
    _state = false;
    Active(false);
}

void BaseLocalisationComponent::LanguageChanged(LanguageType) {
    _text = FetchText();
    TextChanged();
}

std::optional<std::string> BaseLocalisationComponent::FetchText() const {
    const LocalisationId* id = _localisationId.Get();
    // An empty id counts as no id, and the singleton is not asked.
    if (!id || id->Id.empty()) return std::nullopt;
    return LocalisationSingleton::GetText(id->Id);
}

}  // namespace Tarvo::Localisation
