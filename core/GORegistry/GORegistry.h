#pragma once
// A registry of live components by class, for components that want to be found without a
// scene search: per class either a map keyed by the component's scene object (Get), a map keyed
// by a string (GetByHash) or one owned instance (Singleton). The whole registry is emptied
// whenever a scene is unloaded, so an entry never outlives its scene; the registered objects
// themselves are left alone. With DebugLog set, every change is traced in the log.
//
// Entries hold handles, not pointers: a component destroyed without deregistering reads as
// absent, and its scene object's slot can be taken by a new registration.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "lib/ExtensionMethods/Format.h"
#include "presentation/Debug.h"

namespace engine {
class Scene;
}

namespace Tarvo::Utils {

class GORegistry;

namespace detail {
struct GoRegistryEntry {
    virtual ~GoRegistryEntry() = default;
};
bool GoRegistryDebugLog();
}  // namespace detail

template <class T>
class GoRegistryCollection : public detail::GoRegistryEntry {
public:
    // Live entries; entries of destroyed components are dropped first.
    int Count() {
        Prune();
        return static_cast<int>(_dic.size());
    }
    // Keeps the first component registered for its scene object (unless that one is gone).
    void Add(T* obj) {
        if (!obj) return;
        const engine::SceneObject* go = &obj->Object();
        auto it = _dic.find(go);
        if (it == _dic.end()) _dic.emplace(go, engine::Ref<T>(obj));
        else if (!it->second) it->second = engine::Ref<T>(obj);
        if (detail::GoRegistryDebugLog()) Debug::LogFormat("{0} {1} registered", Count(), engine::TypeName(typeid(T)));
    }
    void Remove(T* obj) {
        if (!obj) return;
        auto it = _dic.find(&obj->Object());
        if (it == _dic.end()) return;
        _dic.erase(it);
        if (detail::GoRegistryDebugLog()) Debug::LogFormat("{0} {1} deregistered", Count(), engine::TypeName(typeid(T)));
    }
    T* Find(const engine::SceneObject* go) const {
        auto it = _dic.find(go);
        return it == _dic.end() ? nullptr : it->second.Get();
    }
    void Clear() { _dic.clear(); }
    // Destroys every registered scene object (at the end of the frame, as any destroy), then
    // forgets them.
    void ClearAndDestroy() {
        for (auto& [go, ref] : _dic)
            if (T* obj = ref.Get()) engine::Destroy(&obj->Object());
        _dic.clear();
    }

private:
    void Prune() {
        for (auto it = _dic.begin(); it != _dic.end();) it = it->second ? std::next(it) : _dic.erase(it);
    }
    std::map<const engine::SceneObject*, engine::Ref<T>> _dic;
};

template <class T>
class GoRegistryHashCollection : public detail::GoRegistryEntry {
public:
    int Count() {
        for (auto it = _dic.begin(); it != _dic.end();) it = it->second ? std::next(it) : _dic.erase(it);
        return static_cast<int>(_dic.size());
    }
    void Add(const std::string& hash, T* obj) {
        if (!obj) return;
        auto it = _dic.find(hash);
        if (it == _dic.end()) _dic.emplace(hash, engine::Ref<T>(obj));
        else if (!it->second) it->second = engine::Ref<T>(obj);
        if (detail::GoRegistryDebugLog()) Debug::LogFormat("{0} {1} registered", Count(), engine::TypeName(typeid(T)));
    }
    void Remove(const std::string& hash) {
        auto it = _dic.find(hash);
        if (it == _dic.end()) return;
        _dic.erase(it);
        if (detail::GoRegistryDebugLog()) Debug::LogFormat("{0} {1} deregistered", Count(), engine::TypeName(typeid(T)));
    }
    T* Find(const std::string& hash) const {
        auto it = _dic.find(hash);
        return it == _dic.end() ? nullptr : it->second.Get();
    }
    void Clear() { _dic.clear(); }

private:
    std::map<std::string, engine::Ref<T>> _dic;
};

template <class T>
class GoRegistrySingleton : public detail::GoRegistryEntry {
public:
    // Replaces the owned instance, destroying the previous one's scene object. Setting the one
    // already held keeps it (replacing it by itself would destroy it).
    void Set(T* obj) {
        if (obj && instance.Get() == obj) return;
        Clear();
        instance = obj;
        if (obj && detail::GoRegistryDebugLog())
            engine::log::Info(ExtensionMethods::Format("singleton {0} registered", engine::TypeName(typeid(T))), &obj->Object());
    }
    T* Instance() const { return instance.Get(); }
    void Clear() {
        T* held = instance.Get();
        if (!held) return;
        engine::Destroy(&held->Object());
        instance = nullptr;
        if (detail::GoRegistryDebugLog()) Debug::LogFormat("singleton {0} cleared", engine::TypeName(typeid(T)));
    }

private:
    engine::Ref<T> instance;
};

class GORegistry {
public:
    static inline bool DebugLog = false;

    template <class T>
    static GoRegistryCollection<T>& Get() {
        return Entry<GoRegistryCollection<T>>(typeid(T));
    }
    template <class T>
    static GoRegistryHashCollection<T>& GetByHash() {
        return Entry<GoRegistryHashCollection<T>>(typeid(T));
    }
    template <class T>
    static GoRegistrySingleton<T>& Singleton() {
        return Entry<GoRegistrySingleton<T>>(typeid(T));
    }

    // Once per run, before the first scene: the registry empties itself on every unload.
    static void Init();
    static void SceneUnloaded(engine::Scene* scene);
    // The same for an additive load; not subscribed by Init.
    static void OnSceneLoaded(engine::Scene* scene, bool additive);
    // "Tarvo::Utils::GORegistry:" and one " ClassName" per registered class.
    static std::string Print();
    // The number of classes registered. The references Get and its sisters return are the
    // registry's only until the next unload: take them afresh rather than keeping them.
    static int ClassCount();

private:
    struct Slot {
        const std::type_info* type;
        const std::type_info* kind;
        std::unique_ptr<detail::GoRegistryEntry> entry;
    };

    template <class C>
    static C& Entry(const std::type_info& type) {
        std::vector<Slot>& slots = Slots();
        bool otherKind = false;
        for (Slot& s : slots) {
            if (*s.type != type) continue;
            if (*s.kind == typeid(C)) return static_cast<C&>(*s.entry);
            otherKind = true;
        }
        // One class serves one kind: a second kind is a mistake in the caller, reported, and
        // served from a collection of its own rather than from the wrong one.
        if (otherKind)
            Debug::LogError(ExtensionMethods::Format("GORegistry: {0} is already registered as another kind of collection; asked for {1}",
                                   engine::TypeName(type), engine::TypeName(typeid(C))));
        slots.push_back({&type, &typeid(C), std::make_unique<C>()});
        return static_cast<C&>(*slots.back().entry);
    }
    static std::vector<Slot>& Slots();
};

}  // namespace Tarvo::Utils
