#pragma once
// The process's one object world: every scene object and component, the deferred destroys, the
// templates, and the steps the frame loop hands out. Game code uses the free functions at the
// bottom (CreateObject, Instantiate, Destroy, …); the frame loop and tests use World directly.
//
// This folder: SceneObject and Component (lifecycle, Ref<T>), Transform (placement and the one
// change channel, TransformObserver), World (objects, scenes, templates, Instantiate, destroys),
// StepTable (which components each frame step calls), WakeList (who sleeps until a thing
// changes), System (the physics-cadence simulations), TrackedList (a system's members and the
// changed ones among them), Math, Screen, TypeName.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StepTable.h"
#include "engine/core/System.h"

namespace engine {

class World {
public:
    static World& Get();
    // The world, or null while there is none (before the first Get, and while Reset tears it
    // down): for what must not make a new one.
    static World* IfAny();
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
    // A share of a scene's teardown: when what is left of it is at most `budget` objects, the
    // scene is deleted as DeleteScene does and the answer is true. Otherwise the scene counts as
    // unloaded from now on, and whole subtrees of it of `budget` objects in all are destroyed,
    // a root's children (from its last) before the root where the root is too big.
    bool DeleteScenePart(Scene* scene, size_t budget);
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }

    // Systems stepped with physics; added once, owned by the world.
    template <class T>
    T& GetSystem() {
        return systems_.Get<T>();
    }
    void AddSystem(std::unique_ptr<System> system) { systems_.Add(std::move(system)); }
    const SystemList& Systems() const { return systems_; }

    // The steps the frame loop hands out, in frame order.
    void RunPendingStarts();
    void RunPhysicsStep();
    void RunUpdate();
    void RunLateUpdate();

    size_t ComponentCount() const { return steps_.Count(); }
    size_t ObjectCount() const { return objectCount_; }

private:
    friend class SceneObject;
    friend class Component;
    World();

    void Register(Component* c);
    void Unregister(Component* c);
    void EnsureLive(Component* c);
    void EnsureNotLive(Component* c);
    void OnActivated(SceneObject* o);
    void OnDeactivated(SceneObject* o);
    void DestroyTree(SceneObject* o);
    void DeleteTree(SceneObject* o);
    template <class F>
    void Guard(Component* c, F&& f);

    // Every registered component, and which of them each frame step calls.
    StepTable steps_;
    size_t objectCount_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> builtObjects_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int buildDepth_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* templateScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::unordered_map<std::string, SceneObject*> templates_;
    std::unordered_map<std::string, std::function<void(SceneObject&)>> templateBuilders_;
    SystemList systems_;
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
