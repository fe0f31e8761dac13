#pragma once
// A scene object: name, layer, active flag, transform and components. Objects are created through
// the World (engine/core/World.h) and destroyed with Destroy(), which takes effect at the end of
// the frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/WakeList.h"

namespace engine {

class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Counts the times this object left the shown hierarchy; routines compare it to know that
    // their owner was hidden in between.
    unsigned Deactivations() const { return deactivations_; }

    Scene* GetScene() const;
    bool IsTemplate() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddExisting(std::move(c));
        return raw;
    }
    // Takes a component made elsewhere (a clone).
    void AddExisting(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // Depth first, this object first; hidden objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children())
            if (T* t = c->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        for (Transform* c : transform_.Children())
            c->Object().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Moves on whenever any object gains or loses a component: an answer looked up among an
    // object's components stands while it reads the same, without a look at the object.
    static unsigned long long ComponentListVersion() { return componentListVersion_; }
    // Moves on whenever any object is shown or hidden, re-parented or destroyed, or any
    // component is switched on or off: what walks a tree for its shown parts (the interface's
    // layout) stands while it reads the same.
    static unsigned long long HierarchyVersion() { return hierarchyVersion_; }
    // Told of each change the two numbers above count, with the object it was made on (a
    // re-parented object at its old place and at its new one) and the component added, removed
    // or switched (null when the object itself changed): whoever keeps results worked out from
    // some objects and components only (the interface from its canvases' controls) asks whether
    // they are among them, so that a change elsewhere (a block hidden on the board, an animator
    // switched on) costs it nothing.
    using StructureListener = void (*)(const SceneObject&, Component*);
    static void SetStructureListener(StructureListener listener) { structureListener_ = listener; }
    // Moves on whenever any object's layer changes: what a layer-masked query found stands
    // while it reads the same.
    static unsigned long long LayerVersion() { return layerVersion_; }
    // `sleeper` is woken at the next move of LayerVersion or ComponentListVersion.
    static void SleepUntilLayersOrComponentsChange(Component& sleeper) { structureSleepers_.Add(sleeper); }

    // Child by name, one level down, or null.
    SceneObject* FindChild(const std::string& name) const;

    int RootIndex() const;
    bool IsDestroying() const { return destroying_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    SceneObject(std::string name, Scene* scene);

    void Reparent(SceneObject* parent);
    void RefreshActive(bool parentActive);
    void StructureChanged(Component* component = nullptr) const {
        if (structureListener_) structureListener_(*this, component);
    }

    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;  // set on roots only; children ask their root
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    unsigned deactivations_ = 0;
    inline static unsigned long long componentListVersion_ = 0;
    inline static unsigned long long hierarchyVersion_ = 0;
    inline static unsigned long long layerVersion_ = 0;
    inline static WakeList structureSleepers_;
    inline static StructureListener structureListener_ = nullptr;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

// Inline: every block, link and face asks for it several times a frame.
inline Transform& Component::GetTransform() const { return object_->GetTransform(); }

}  // namespace engine
