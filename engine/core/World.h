#pragma once
// The process's one object world: every scene object and component, the deferred destroys, the
// templates, and the steps the frame loop hands out. Game code uses the free functions at the
// bottom (CreateObject, Instantiate, Destroy, …); the frame loop and tests use World directly.
//
// This folder: SceneObject and Component (lifecycle, Ref<T>), Transform (placement and the one
// change channel, TransformObserver), World (objects, templates, Instantiate, destroys, the step
// lists), TrackedList (a system's members and the changed ones among them), Math, Screen, TypeName.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

// A simulation that the frame loop steps with the physics cadence (2D and 3D physics).
class System {
public:
    virtual ~System() = default;
    virtual int Order() const { return 0; }
    // Advances the simulation by one physics step.
    virtual void Simulate(float dt) = 0;
    // After every system has simulated: deliver contacts and other news to components.
    virtual void AfterSimulate() {}
};

class World {
public:
    static World& Get();
    // Tears everything down and starts an empty world: tests start each case from here.
    static void Reset();

    ~World();

    // Objects are created active, as roots of `scene` (the active scene when null) or under
    // `parent`.
    SceneObject* Create(const std::string& name, Transform* parent = nullptr, Scene* scene = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Carries out the deferred destroys now (the frame loop calls it at the end of each frame).
    void FlushDestroyed();
    // Destroys at once: for tearing scenes down outside a frame.
    void DestroyImmediate(SceneObject* object);

    // While a build scope is open, new objects get no lifecycle steps; when the outermost scope
    // closes, every object created in it that is shown gets its at-creation and on-enable steps,
    // in creation order. Scene builders and template code run inside one, so that they can set a
    // component's fields before it first runs, as an editor would have.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return buildDepth_ > 0; }

    // Templates: inactive trees, built once and registered by name.
    SceneObject* CreateTemplate(const std::string& name);
    SceneObject* FindTemplate(const std::string& name) const;
    void RegisterTemplateBuilder(const std::string& name, std::function<void(SceneObject&)> build);

    // Scenes. The scene manager creates and unloads them; the active scene receives new roots.
    Scene* NewScene(const std::string& name, int buildIndex);
    void DeleteScene(Scene* scene);
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }

    // Systems stepped with physics; added once, owned by the world.
    template <class T>
    T& GetSystem() {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto s = std::make_unique<T>();
        T& ref = *s;
        AddSystem(std::move(s));
        return ref;
    }
    void AddSystem(std::unique_ptr<System> system);
    const std::vector<std::unique_ptr<System>>& Systems() const { return systems_; }

    // The steps the frame loop hands out, in frame order.
    void RunPendingStarts();
    void RunPhysicsStep();
    void RunUpdate();
    void RunLateUpdate();

    size_t ComponentCount() const { return liveComponents_; }
    size_t ObjectCount() const { return objectCount_; }

private:
    friend class SceneObject;
    friend class Component;
    World();

    void Register(Component* c);
    static unsigned char StepsOf(Component* c);
    void Awaken(SceneObject* o);
    void EnsureLive(Component* c);
    void EnsureNotLive(Component* c);
    void OnActivated(SceneObject* o);
    void OnDeactivated(SceneObject* o);
    void DestroyTree(SceneObject* o);
    void DeleteTree(SceneObject* o);
    void Compact();
    template <class F>
    void Guard(Component* c, const char* step, F&& f);

    std::vector<Component*> components_;
    // For each of the three per-step callbacks (physics step, update, late update), the places in
    // components_ of the components whose class overrides it, in registration order. A board's
    // bodies, colliders and renderers override none, and the step loops never touch them.
    std::vector<uint32_t> stepLists_[3];
    // Beside each entry of components_, read from this dense table instead of the scattered
    // component: the step lists (as bits 1 << list) it is asleep for, whose loops pass it by
    // without touching it; kNotRunnable while it is not both live and started (a hidden face,
    // say); kHints when its class gives prefetch hints.
    static constexpr uint8_t kNotRunnable = 0x80;
    static constexpr uint8_t kHints = 0x40;
    std::vector<uint8_t> stepFlags_;
    // Beside each entry: how many cache lines its component spans (at most 255).
    std::vector<uint8_t> lines_;
    void UpdateRunnable(const Component* c) {
        if (c->registryIndex_ < 0) return;
        uint8_t& bits = stepFlags_[static_cast<size_t>(c->registryIndex_)];
        if (c->live_ && c->started_) bits &= static_cast<uint8_t>(~kNotRunnable);
        else bits |= kNotRunnable;
    }
    void SetAsleep(size_t index, size_t list, bool asleep) {
        if (asleep) stepFlags_[index] |= static_cast<uint8_t>(1u << list);
        else stepFlags_[index] &= static_cast<uint8_t>(~(1u << list));
    }
    size_t liveComponents_ = 0;
    size_t holes_ = 0;
    size_t objectCount_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> builtObjects_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int buildDepth_ = 0;
    int iterating_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* templateScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::unordered_map<std::string, SceneObject*> templates_;
    std::unordered_map<std::string, std::function<void(SceneObject&)>> templateBuilders_;
    std::vector<std::unique_ptr<System>> systems_;
};

// RAII build scope (see World::BeginBuild).
class BuildScope {
public:
    BuildScope() { World::Get().BeginBuild(); }
    ~BuildScope() { World::Get().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Game-facing shorthands.
inline SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr) {
    return World::Get().Create(name, parent);
}
inline SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return World::Get().Instantiate(original, parent);
}
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
// The component of the same type on the copy of the original's object.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    SceneObject* copy = World::Get().Instantiate(original.Object(), parent);
    return copy->GetComponent<T>();
}
inline void Destroy(SceneObject* object) { World::Get().Destroy(object); }
inline void Destroy(Component* component) { World::Get().Destroy(component); }
inline SceneObject* FindTemplate(const std::string& name) { return World::Get().FindTemplate(name); }

}  // namespace engine
