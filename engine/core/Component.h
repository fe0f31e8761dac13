#pragma once
// Components: behaviour attached to a scene object. The engine calls their lifecycle steps in one
// fixed order: OnCreate once, OnEnable each time it goes live, OnStart before its first frame
// step, then the frame steps (FrameLoop.h), OnDisable when hidden or disabled and OnDestroy once
// at the end, so a component can set up in one and rely on it in the next. A component is copied by
// Instantiate through Clone(); it lists the references it holds in RemapRefs so that references
// into the copied tree point at the copies.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/StepTable.h"

namespace engine {

class SceneObject;
class Transform;
class Component;
class Routine;
class RoutineHandle;
class RefRemapper;

class Component : public engine::Object {
public:
    Component() = default;
    // Copies carry the settings, never the engine's bookkeeping of the original.
    Component(const Component& other) : engine::Object(other), enabled_(other.enabled_) {}
    bool IsDestroying() const { return destroying_; }
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    inline Transform& GetTransform() const;  // defined in SceneObject.h

    // A disabled component gets no steps; its object and its routines stay.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object shown in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Runs the routine synchronously up to its first wait; it then belongs to this component and
    // ends when the object is hidden or destroyed. On a hidden object nothing runs (a warning).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    unsigned RoutineEpoch() const { return routineEpoch_; }

    // Ends every sleep of the component (see SetStepAsleep): whatever woke it is stepped on
    // from the next of its steps the frame reaches.
    void WakeSteps();
    // Passed by in `step` until woken.
    bool IsAsleep(FrameStep step) const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapRefs(RefRemapper&) {}

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The defaults of the three frame steps do nothing and say so once: the frame then leaves
    // the component out of that step (see StepTable). An override never calls them.
    virtual void OnUpdate();
    virtual void OnPhysicsStep();
    virtual void OnLateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // A component with nothing to do in its late step until something wakes it (an animator
    // at rest until a parameter moves) lets the frame pass it by without touching it; it wakes
    // itself again. Asleep or not, it is stepped only while live and started, as ever.
    void SetLateUpdateAsleep(bool asleep);
    // The same for any of the three steps. A component that sleeps hands itself to a WakeList
    // of whatever can give it work again, or wakes itself (WakeSteps) when a setter is called.
    void SetStepAsleep(FrameStep step, bool asleep);

private:
    friend class SceneObject;
    friend class World;
    friend class StepTable;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;   // OnCreate has run
    bool live_ = false;      // between OnEnable and OnDisable
    bool started_ = false;   // OnStart has run
    bool destroying_ = false;
    unsigned routineEpoch_ = 0;
    int stepSlot_ = -1;      // place in the world's StepTable, -1 when not in it
};

// CRTP base giving Clone(): `class Spinner : public engine::ComponentT<Spinner> { … };`
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Rewrites references that point into a copied tree so that they point at the copies.
class RefRemapper {
public:
    virtual ~RefRemapper() = default;
    // The copy of `original`, or null when the original lies outside the copied tree.
    virtual engine::Object* Find(const engine::Object* original) const = 0;

    template <class T>
    void operator()(Ref<T>& ref) const {
        if (!ref.Raw()) return;
        if (engine::Object* copy = Find(static_cast<const engine::Object*>(ref.Raw())))
            ref.Reset(dynamic_cast<T*>(copy));
    }
    template <class T>
    void operator()(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) (*this)(r);
    }
    template <class T>
    void operator()(T*& ptr) const {
        if (!ptr) return;
        if (engine::Object* copy = Find(static_cast<const engine::Object*>(ptr)))
            ptr = dynamic_cast<T*>(copy);
    }
};

}  // namespace engine
