#include "core/GORegistry/GORegistry.h"

#include "engine/scene/SceneManager.h"

namespace Tarvo::Utils {

bool detail::GoRegistryDebugLog() { return GORegistry::DebugLog; }

std::vector<GORegistry::Slot>& GORegistry::Slots() {
    // Never destroyed: components deregister as they are disabled, which can happen while the
    // world itself is torn down at exit, after other statics have gone.
    static auto* slots = new std::vector<Slot>();
    return *slots;
}

void GORegistry::Init() {
    engine::Event<engine::Scene*>& unloaded = engine::SceneManager::Get().SceneUnloaded;
    // Idempotent: a second Init must not empty the registry twice per unload.
    unloaded -= &GORegistry::SceneUnloaded;
    unloaded += &GORegistry::SceneUnloaded;
}

void GORegistry::SceneUnloaded(engine::Scene*) {
    if (DebugLog) Debug::LogFormat("{0} {1}  cleared", ClassCount(), Print());
    Slots().clear();
}

void GORegistry::OnSceneLoaded(engine::Scene* scene, bool additive) {
    if (additive) SceneUnloaded(scene);
}

int GORegistry::ClassCount() {
    int count = 0;
    const std::vector<Slot>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        bool first = true;
        for (size_t j = 0; j < i; ++j) first = first && *slots[j].type != *slots[i].type;
        count += first ? 1 : 0;
    }
    return count;
}

std::string GORegistry::Print() {
    std::string text = ExtensionMethods::Format("{0}:", engine::TypeName(typeid(GORegistry)));
    const std::vector<Slot>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        bool first = true;
        for (size_t j = 0; j < i; ++j) first = first && *slots[j].type != *slots[i].type;
        if (first) text += ExtensionMethods::Format(" {0}", engine::TypeName(*slots[i].type));
    }
    return text;
}

}  // namespace Tarvo::Utils
