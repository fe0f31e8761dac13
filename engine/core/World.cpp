/*
 * Holds the scenes, templates and systems, and takes objects and components from creation to
 * freeing. EnsureLive runs a component's OnCreate and OnEnable and queues its OnStart, which
 * RunPendingStarts runs ahead of the physics and update steps. Between BeginBuild and EndBuild
 * activations are only collected, so a tree can be finished before its components hear of it.
 * Destroy only queues; FlushDestroyed later has DestroyTree run the callbacks and DeleteTree free
 * the memory. Callbacks may create or destroy more, so the pending lists are moved out before they
 * are walked.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/log/Log.h"

namespace engine {

namespace {
std::unique_ptr<World>& Instance() {
    static std::unique_ptr<World> world;
    return world;
}
}  // namespace

World& World::Get() {
    auto& w = Instance();
    if (!w) w.reset(new World());
    return *w;
}

World* World::IfAny() { return Instance().get(); }

void World::Reset() { Instance().reset(); }

World::World() = default;

World::~World() {
    // Objects go first: their destroy steps may still talk to the systems (bodies, renderers).
    std::vector<Scene*> all;
    // Raw pointers are copied out because DeleteScene erases from scenes_ while this loop runs.
    for (auto& s : scenes_) all.push_back(s.get());
    for (Scene* s : all) DeleteScene(s);
    if (templateScene_) {
        // A copy, since DestroyImmediate takes each root out of roots_ as it goes.
        auto roots = templateScene_->roots_;
        for (SceneObject* r : roots) DestroyImmediate(r);
        delete templateScene_;
        templateScene_ = nullptr;
    }
    systems_.Clear();
}

// Catches whatever is thrown, of any type. Callers set their state flags before calling, so a
// callback that failed counts as done and is not tried again.
template <class F>
void World::Guard(Component* c, F&& f) {
    // One component's failure must not take the frame down with it: log it and go on.
    try {
        f();
    } catch (...) {
        log::Exception(std::current_exception(), c);
    }
}

Scene* World::NewScene(const std::string& name, int buildIndex) {
    auto s = std::make_unique<Scene>(name, buildIndex);
    s->handle_ = nextSceneHandle_++;
    s->loaded_ = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (!activeScene_) activeScene_ = raw;
    return raw;
}

// Destroys the scene's objects first, then the scene itself. If it was the active one, the first
// remaining scene takes over, or none if it was the last.
void World::DeleteScene(Scene* scene) {
    if (!scene) return;
    scene->loaded_ = false;
    auto roots = scene->roots_;
    for (SceneObject* r : roots) DestroyImmediate(r);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == scene; });
    if (activeScene_ == scene) activeScene_ = nullptr;
    if (it != scenes_.end()) scenes_.erase(it);
    if (!activeScene_ && !scenes_.empty()) activeScene_ = scenes_.front().get();
}

namespace {

// Counts the object itself too, so a childless object is 1.
size_t TreeSize(const SceneObject& o) {
    size_t n = 1;
    for (const Transform* c : o.GetTransform().Children()) n += TreeSize(c->Object());
    return n;
}

}  // namespace

// Destroys at most `budget` objects per call and returns true once the scene is gone, so it is
// called until then with a budget above zero. With budget 10, a root of 4 objects and a root with
// seven childless children (8 objects), the first call destroys the 4 and six of the children and
// returns false; the second finds 2 objects left and deletes the scene.
bool World::DeleteScenePart(Scene* scene, size_t budget) {
    if (!scene) return true;
    size_t left = 0;
    for (const SceneObject* r : scene->roots_) left += TreeSize(*r);
    if (left <= budget) {
        DeleteScene(scene);
        return true;
    }
    scene->loaded_ = false;
    // New objects must not land in a scene on its way out.
    if (activeScene_ == scene)
        for (auto& other : scenes_)
            if (other.get() != scene && other->loaded_) {
                activeScene_ = other.get();
                break;
            }
    // Whole subtrees that fit what is left of the budget; a subtree too big is taken apart from
    // its last child, so that each child leaves its parent's list from the end.
    std::function<void(SceneObject&)> take = [&](SceneObject& o) {
        const size_t n = TreeSize(o);
        if (n <= budget) {
            DestroyImmediate(&o);
            budget -= n;
            return;
        }
        // A reference to the live list, not a copy: it shrinks as DestroyImmediate unlinks each
        // child.
        auto& children = o.GetTransform().children_;
        while (budget > 0 && !children.empty()) {
            const size_t before = children.size();
            take(children.back()->Object());
            if (children.size() == before) break;  // its last child was only taken apart
        }
    };
    auto roots = scene->roots_;
    for (SceneObject* r : roots) {
        if (budget == 0) break;
        if (r->IsAlive()) take(*r);
    }
    return false;
}

// With a parent, `scene` is ignored and scene_ is left unset, as only roots are listed in a scene.
// Without one, the object goes to the given scene, else the active one, else a new "Untitled".
SceneObject* World::Create(const std::string& name, Transform* parent, Scene* scene) {
    auto* o = new SceneObject(name, nullptr);
    ++objectCount_;
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->activeInHierarchy_ = parent->Object().activeInHierarchy_;
    } else {
        if (!scene) scene = activeScene_;
        if (!scene) scene = NewScene("Untitled", -1);
        o->scene_ = scene;
        scene->roots_.push_back(o);
        // Roots in the template scene start inactive and their children inherit that, so
        // EnsureLive passes their components by.
        o->activeInHierarchy_ = !scene->isTemplateHolder_;
    }
    // The parent may be dirty, and a dirty node must have only dirty descendants. Starting dirty
    // also makes the first read work out the matrix under this parent.
    o->transform_.dirty_ = true;
    if (buildDepth_ > 0) builtObjects_.emplace_back(o);
    return o;
}

void World::Register(Component* c) {
    steps_.Add(c);
    // The object may have been there before the build began, so it is listed again to have its new
    // component brought up. Listing it twice does not repeat callbacks, as EnsureLive checks what
    // was already done.
    if (buildDepth_ > 0) builtObjects_.emplace_back(c->object_);
}

void World::Unregister(Component* c) { steps_.Remove(c); }

// Brings a component as far up as its state allows, and may be called repeatedly. Each flag is set
// before its callback, so a nested call from inside the callback does not run it again.
void World::EnsureLive(Component* c) {
    if (c->destroying_ || !c->object_->activeInHierarchy_) return;
    if (!c->created_) {
        c->created_ = true;
        Guard(c, [&] { c->OnCreate(); });
        // OnCreate may have destroyed the component or hidden its object, so both are checked
        // again.
        if (c->destroying_ || !c->object_->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        // started_ outlasts being disabled: a component enabled again gets its steps back at once
        // and no second OnStart, while a new one waits for RunPendingStarts.
        steps_.SetRunnable(c, c->started_);
        Guard(c, [&] { c->OnEnable(); });
        if (!c->started_) pendingStart_.emplace_back(c);
    }
}

// OnDisable runs only for a component that was live, so it pairs with an earlier OnEnable.
void World::EnsureNotLive(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    steps_.SetRunnable(c, false);
    Guard(c, [&] { c->OnDisable(); });
}

void World::OnActivated(SceneObject* o) {
    if (buildDepth_ > 0) {
        builtObjects_.emplace_back(o);
        return;
    }
    // Walks by index and reads the size each turn, because a callback may add components and move
    // the vector's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) EnsureLive(o->components_[i].get());
}

void World::OnDeactivated(SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) EnsureNotLive(o->components_[i].get());
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    assert(buildDepth_ > 0);
    // Builds nest, and only the end of the outermost one brings the collected objects up.
    if (--buildDepth_ > 0) return;
    // Creation order; objects shown get their steps, the others when first shown.
    auto built = std::move(builtObjects_);
    // The list is emptied before any callback runs, so a build started by one of them collects
    // into a fresh list.
    builtObjects_.clear();
    for (auto& ref : built) {
        SceneObject* o = ref.Get();
        if (!o || o->destroying_ || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) EnsureLive(o->components_[i].get());
    }
}

namespace {
// Pairs originals with their copies; an object outside the copied tree is not in the map and gives
// null.
struct MapRemapper : RefRemapper {
    std::unordered_map<const Object*, Object*> map;
    Object* Find(const Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
};

// Copies an object, its components and then its children, depth first, noting each pair in the
// map. References are left alone here, because they may point to a part of the tree not copied
// yet.
void CopyTree(World& w, const SceneObject& src, Transform* parent, Scene* scene, MapRemapper& m,
              std::vector<Component*>& copies, SceneObject*& out) {
    SceneObject* o = w.Create(src.Name(), parent, scene);
    out = o;
    m.map[&src] = o;
    o->SetLayer(src.Layer());
    Transform& t = o->GetTransform();
    const Transform& st = src.GetTransform();
    t.SetLocalPosition(st.LocalPosition());
    t.SetLocalRotation(st.LocalRotation());
    t.SetLocalScale(st.LocalScale());
    o->SetActive(src.ActiveSelf());
    for (auto& c : src.Components()) {
        // A component being destroyed gets no copy, so references to it find nothing in the map.
        if (c->IsDestroying()) continue;
        std::unique_ptr<Component> clone = c->Clone();
        Component* raw = clone.get();
        m.map[c.get()] = raw;
        o->AddExisting(std::move(clone));
        copies.push_back(raw);
    }
    for (Transform* ch : st.Children()) {
        SceneObject* child = nullptr;
        CopyTree(w, ch->Object(), &t, nullptr, m, copies, child);
    }
}
}  // namespace

SceneObject* World::Instantiate(const SceneObject& original, Transform* parent) {
    MapRemapper m;
    std::vector<Component*> copies;
    SceneObject* root = nullptr;
    // Templates live in a hidden scene; their copies go to the active one.
    Scene* scene = parent ? nullptr : activeScene_;
    if (!parent && (!scene || scene->isTemplateHolder_)) scene = nullptr;
    {
        BuildScope scope;
        CopyTree(*this, original, parent, scene, m, copies, root);
        // Runs once the whole tree is in the map, so references to objects copied later are found
        // too.
        for (Component* c : copies) c->RemapRefs(m);
    }
    return root;
}

SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
    World& w = World::Get();
    SceneObject* copy;
    {
        BuildScope scope;
        copy = w.Instantiate(original, parent);
        // Set within the outer build scope, so the copy is already in its place when its
        // components are brought up.
        copy->GetTransform().SetPosition(position);
        copy->GetTransform().SetRotation(rotation);
    }
    return copy;
}

// Only queues; the object stays usable until FlushDestroyed. Queued twice, it is still destroyed
// once, as the flush passes by what is already being destroyed.
void World::Destroy(SceneObject* object) {
    if (!object || object->destroying_ || !object->IsAlive()) return;
    destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_ || !component->IsAlive()) return;
    destroyComponents_.emplace_back(component);
}

// Runs the destroy callbacks of a subtree but frees nothing; DeleteTree does that. It goes over
// the tree in separate passes, so OnDisable has run throughout before the first OnDestroy.
void World::DestroyTree(SceneObject* o) {
    ++SceneObject::hierarchyVersion_;
    o->StructureChanged();
    // Mark the whole subtree first so that nothing in it is found while it is torn down.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->destroying_ = true;
        order.push_back(x);
        auto& ch = x->transform_.Children();
        // Pushed in reverse so that the first child is popped first, which gives parents before
        // children and siblings in order.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->Object());
    }
    for (SceneObject* x : order)
        for (auto& c : x->components_) EnsureNotLive(c.get());
    for (SceneObject* x : order)
        for (auto& c : x->components_) {
            c->destroying_ = true;
            // A component whose object was never shown had no OnCreate, so it gets no OnDestroy
            // either.
            if (c->created_) Guard(c.get(), [&] { c->OnDestroy(); });
        }
    for (SceneObject* x : order) {
        for (auto& c : x->components_) {
            Unregister(c.get());
            c->Expire();
        }
        x->activeInHierarchy_ = false;
        x->Expire();
    }
}

void World::DeleteTree(SceneObject* o) {
    ++SceneObject::hierarchyVersion_;
    o->StructureChanged();
    // Unlink from the parent or the scene, then free children before their parent.
    if (Transform* p = o->transform_.parent_) {
        auto& ch = p->children_;
        ch.erase(std::find(ch.begin(), ch.end(), &o->transform_));
        o->transform_.parent_ = nullptr;
    } else if (o->scene_) {
        auto& roots = o->scene_->roots_;
        auto it = std::find(roots.begin(), roots.end(), o);
        if (it != roots.end()) roots.erase(it);
        o->scene_ = nullptr;
    }
    std::vector<SceneObject*> stack{o};
    std::vector<SceneObject*> all;
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        all.push_back(x);
        for (Transform* c : x->transform_.children_) stack.push_back(&c->Object());
    }
    // The list holds parents before their children, so walking it backwards frees the children
    // first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        (*it)->transform_.children_.clear();
        delete *it;
        --objectCount_;
    }
}

// Destroys and frees before returning, without the queue, so pointers into the subtree are
// dangling afterwards.
void World::DestroyImmediate(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    if (!object->destroying_) DestroyTree(object);
    DeleteTree(object);
    steps_.Compact();
}

void World::FlushDestroyed() {
    // Destroy steps may destroy more; keep going until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Moved out first: whatever a callback destroys lands in the emptied list and is handled
        // by the next turn of the loop.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c || c->destroying_) continue;
            EnsureNotLive(c);
            c->destroying_ = true;
            if (c->created_) Guard(c, [&] { c->OnDestroy(); });
            Unregister(c);
            c->Expire();
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                c->object_->StructureChanged(c);  // while it is still there to be looked at
                list.erase(it);
                ++SceneObject::componentListVersion_;
                // Woken after the erase, so the sleepers find the list as it now is.
                SceneObject::structureSleepers_.WakeAll();
            }
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objs) {
            SceneObject* o = ref.Get();
            // An object already destroyed along with an ancestor earlier in the batch is passed by
            // here.
            if (!o || o->destroying_) continue;
            DestroyTree(o);
        }
        // Every object of this batch is still allocated here. Free each destroyed subtree once,
        // from its topmost destroyed object.
        std::vector<SceneObject*> roots;
        std::unordered_set<const SceneObject*> seen;
        for (auto& ref : objs) {
            // Raw, since DestroyTree has already expired these objects though their memory is
            // still there.
            SceneObject* o = ref.Raw();
            if (!o || !o->destroying_) continue;
            Transform* p = o->transform_.parent_;
            // With a child and its parent both in the batch, only the parent is kept, and
            // DeleteTree frees the child with it.
            if (p && p->Object().destroying_) continue;
            // A batch may hold thousands (a level's bar slots): no search of the list per object.
            if (seen.insert(o).second) roots.push_back(o);
        }
        for (SceneObject* o : roots) DeleteTree(o);
    }
    steps_.Compact();
}

SceneObject* World::CreateTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        log::Error("template \"" + name + "\" is registered twice; keeping the first");
        return it->second;
    }
    if (!templateScene_) {
        templateScene_ = new Scene("Templates", -1);
        templateScene_->isTemplateHolder_ = true;
        templateScene_->loaded_ = true;
    }
    SceneObject* root = Create(name, nullptr, templateScene_);
    templates_[name] = root;
    return root;
}

SceneObject* World::FindTemplate(const std::string& name) const {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (auto b = templateBuilders_.find(name); b != templateBuilders_.end()) {
        // Built on first use: most runs need only a few of the templates.
        auto* self = const_cast<World*>(this);
        BuildScope scope;
        // CreateTemplate enters the root in templates_ before the builder runs, so a lookup of the
        // same name from inside the builder finds it instead of building again.
        SceneObject* root = self->CreateTemplate(name);
        b->second(*root);
        return root;
    }
    return nullptr;
}

void World::RegisterTemplateBuilder(const std::string& name,
                                    std::function<void(SceneObject&)> build) {
    // A later builder replaces an earlier one of the same name, but has no effect once the
    // template is built, as FindTemplate looks in templates_ first.
    templateBuilders_[name] = std::move(build);
}

void World::RunPendingStarts() {
    // Repeats until the list stays empty, so components brought up by an OnStart are started in
    // this same call.
    while (!pendingStart_.empty()) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : pending) {
            Component* c = ref.Get();
            // One disabled before its start is dropped here; EnsureLive queues it again when it is
            // next enabled. That can leave it in the list twice, which the started_ check catches.
            if (!c || !c->live_ || c->started_) continue;
            c->started_ = true;
            steps_.SetRunnable(c, true);
            Guard(c, [&] { c->OnStart(); });
        }
    }
}

void World::RunPhysicsStep() {
    RunPendingStarts();
    steps_.Run(FrameStep::PhysicsStep, &Component::OnPhysicsStep);
}

void World::RunUpdate() {
    RunPendingStarts();
    steps_.Run(FrameStep::Update, &Component::OnUpdate);
    // Objects created during the frame's steps get their first-frame step in this same frame.
    RunPendingStarts();
}

// Starts nothing itself: components brought up during late update wait for the next physics step
// or update.
void World::RunLateUpdate() { steps_.Run(FrameStep::LateUpdate, &Component::OnLateUpdate); }

}  // namespace engine
