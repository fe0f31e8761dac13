#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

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

void World::Reset() { Instance().reset(); }

World::World() = default;

World::~World() {
    // Objects go first: their destroy steps may still talk to the systems (bodies, renderers).
    std::vector<Scene*> all;
    for (auto& s : scenes_) all.push_back(s.get());
    for (Scene* s : all) DeleteScene(s);
    if (templateScene_) {
        auto roots = templateScene_->roots_;
        for (SceneObject* r : roots) DestroyImmediate(r);
        delete templateScene_;
        templateScene_ = nullptr;
    }
    systems_.clear();
}

template <class F>
void World::Guard(Component* c, const char* step, F&& f) {
    // One component's failure must not take the frame down with it: log it and go on.
    try {
        f();
    } catch (...) {
        (void)step;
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
        o->activeInHierarchy_ = !scene->isTemplateHolder_;
    }
    o->transform_.dirty_ = true;
    if (buildDepth_ > 0) builtObjects_.emplace_back(o);
    return o;
}

namespace {

enum StepBits : unsigned char { kPhysicsStepBit = 1, kUpdateBit = 2, kLateUpdateBit = 4, kAllSteps = 7, kPrefetchBit = 8 };
enum StepList : size_t { kPhysicsStepList = 0, kUpdateList = 1, kLateUpdateList = 2 };

}  // namespace

// Which per-step callbacks the component's class overrides. A board holds tens of thousands of
// components (bodies, colliders, renderers, markers) that override none of them; calling their
// empty callbacks three times a frame costs more than the game's own work. With GCC the final
// overrider of each callback is read from the object and compared with the engine's empty one;
// elsewhere every component is called, as before.
unsigned char World::StepsOf(Component* c) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Fn = void (*)(Component*);
    struct Plain final : ComponentT<Plain> {};
    static Plain plain;
    static const Fn emptyPhysics = (Fn)(plain.*(&Component::OnPhysicsStep));
    static const Fn emptyUpdate = (Fn)(plain.*(&Component::OnUpdate));
    static const Fn emptyLate = (Fn)(plain.*(&Component::OnLateUpdate));
    using ConstFn = void (*)(const Component*);
    static const ConstFn emptyPrefetch = (ConstFn)(plain.*(&Component::OnPrefetch));
    unsigned char steps = 0;
    if ((Fn)(c->*(&Component::OnPhysicsStep)) != emptyPhysics) steps |= kPhysicsStepBit;
    if ((Fn)(c->*(&Component::OnUpdate)) != emptyUpdate) steps |= kUpdateBit;
    if ((Fn)(c->*(&Component::OnLateUpdate)) != emptyLate) steps |= kLateUpdateBit;
    if ((ConstFn)(c->*(&Component::OnPrefetch)) != emptyPrefetch) steps |= kPrefetchBit;
    return steps;
#pragma GCC diagnostic pop
#else
    (void)c;
    return kAllSteps;
#endif
}

void World::Register(Component* c) {
    const auto index = static_cast<uint32_t>(components_.size());
    c->registryIndex_ = static_cast<int>(index);
    components_.push_back(c);
    const unsigned char steps = StepsOf(c);
    stepFlags_.push_back(kNotRunnable | ((steps & kPrefetchBit) ? kHints : 0));
    lines_.push_back(static_cast<uint8_t>(std::min<size_t>(255, (c->InstanceSize() + 63) / 64)));
    UpdateRunnable(c);
    for (size_t list = 0; list < 3; ++list)
        if (steps & (1u << list)) stepLists_[list].push_back(index);
    ++liveComponents_;
    if (buildDepth_ > 0) builtObjects_.emplace_back(c->object_);
}

void World::EnsureLive(Component* c) {
    if (c->destroying_ || !c->object_->activeInHierarchy_) return;
    if (!c->created_) {
        c->created_ = true;
        Guard(c, "OnCreate", [&] { c->OnCreate(); });
        if (c->destroying_ || !c->object_->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        UpdateRunnable(c);
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
        if (!c->started_) pendingStart_.emplace_back(c);
    }
}

void World::EnsureNotLive(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    UpdateRunnable(c);
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::OnActivated(SceneObject* o) {
    if (buildDepth_ > 0) {
        builtObjects_.emplace_back(o);
        return;
    }
    for (size_t i = 0; i < o->components_.size(); ++i) EnsureLive(o->components_[i].get());
}

void World::OnDeactivated(SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) EnsureNotLive(o->components_[i].get());
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    // Creation order; objects shown get their steps, the others when first shown.
    auto built = std::move(builtObjects_);
    builtObjects_.clear();
    for (auto& ref : built) {
        SceneObject* o = ref.Get();
        if (!o || o->destroying_ || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) EnsureLive(o->components_[i].get());
    }
}

namespace {
struct MapRemapper : RefRemapper {
    std::unordered_map<const Object*, Object*> map;
    Object* Find(const Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
};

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
        copy->GetTransform().SetPosition(position);
        copy->GetTransform().SetRotation(rotation);
    }
    return copy;
}

void World::Destroy(SceneObject* object) {
    if (!object || object->destroying_ || !object->IsAlive()) return;
    destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_ || !component->IsAlive()) return;
    destroyComponents_.emplace_back(component);
}

void World::DestroyTree(SceneObject* o) {
    // Mark the whole subtree first so that nothing in it is found while it is torn down.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->destroying_ = true;
        order.push_back(x);
        auto& ch = x->transform_.Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->Object());
    }
    for (SceneObject* x : order)
        for (auto& c : x->components_) EnsureNotLive(c.get());
    for (SceneObject* x : order)
        for (auto& c : x->components_) {
            c->destroying_ = true;
            if (c->created_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
        }
    for (SceneObject* x : order) {
        for (auto& c : x->components_) {
            if (c->registryIndex_ >= 0) {
                components_[static_cast<size_t>(c->registryIndex_)] = nullptr;
                c->registryIndex_ = -1;
                ++holes_;
                --liveComponents_;
            }
            c->Expire();
        }
        x->activeInHierarchy_ = false;
        x->Expire();
    }
}

void World::DeleteTree(SceneObject* o) {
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
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        (*it)->transform_.children_.clear();
        delete *it;
        --objectCount_;
    }
}

void World::DestroyImmediate(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    if (!object->destroying_) DestroyTree(object);
    DeleteTree(object);
    Compact();
}

void World::FlushDestroyed() {
    // Destroy steps may destroy more; keep going until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c || c->destroying_) continue;
            EnsureNotLive(c);
            c->destroying_ = true;
            if (c->created_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            if (c->registryIndex_ >= 0) {
                components_[static_cast<size_t>(c->registryIndex_)] = nullptr;
                c->registryIndex_ = -1;
                ++holes_;
                --liveComponents_;
            }
            c->Expire();
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                list.erase(it);
                ++SceneObject::componentListVersion_;
            }
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objs) {
            SceneObject* o = ref.Get();
            if (!o || o->destroying_) continue;
            DestroyTree(o);
        }
        // Every object of this batch is still allocated here. Free each destroyed subtree once,
        // from its topmost destroyed object.
        std::vector<SceneObject*> roots;
        for (auto& ref : objs) {
            SceneObject* o = ref.Raw();
            if (!o || !o->destroying_) continue;
            Transform* p = o->transform_.parent_;
            if (p && p->Object().destroying_) continue;
            if (std::find(roots.begin(), roots.end(), o) == roots.end()) roots.push_back(o);
        }
        for (SceneObject* o : roots) DeleteTree(o);
    }
    Compact();
}

void World::Compact() {
    if (iterating_ > 0 || holes_ < 64 || holes_ * 4 < components_.size()) return;
    // Where each surviving entry moves to; the step lists follow their components there.
    std::vector<uint32_t> moved(components_.size(), UINT32_MAX);
    size_t j = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->registryIndex_ = static_cast<int>(j);
            moved[i] = static_cast<uint32_t>(j);
            stepFlags_[j] = stepFlags_[i];
            lines_[j] = lines_[i];
            components_[j++] = c;
        }
    }
    components_.resize(j);
    stepFlags_.resize(j);
    lines_.resize(j);
    for (auto& list : stepLists_) {
        size_t k = 0;
        for (const uint32_t i : list)
            if (moved[i] != UINT32_MAX) list[k++] = moved[i];
        list.resize(k);
    }
    holes_ = 0;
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
        SceneObject* root = self->CreateTemplate(name);
        b->second(*root);
        return root;
    }
    return nullptr;
}

void World::RegisterTemplateBuilder(const std::string& name,
                                    std::function<void(SceneObject&)> build) {
    templateBuilders_[name] = std::move(build);
}

void World::AddSystem(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

void World::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : pending) {
            Component* c = ref.Get();
            if (!c || !c->live_ || c->started_) continue;
            c->started_ = true;
            UpdateRunnable(c);
            Guard(c, "OnStart", [&] { c->OnStart(); });
        }
    }
}

// Components registered during the loop wait for the next one (their start comes first); the
// list may grow meanwhile, so it is read by position.
// The components lie scattered over the heap and each step's work is short, so the loop asks
// for a component a few places ahead of reaching it: all of it, as a block's step reads fields
// across the whole of its several hundred bytes.
#define TETHER_RUN_STEP(step, list)                                                   \
    ++iterating_;                                                                     \
    const uint8_t sleepBit = static_cast<uint8_t>(1u << (list));                      \
    const size_t n = stepLists_[list].size();                                         \
    for (size_t i = 0; i < n; ++i) {                                                  \
        if (i + kPrefetchAhead < n) {                                                 \
            const uint32_t ahead = stepLists_[list][i + kPrefetchAhead];              \
            if (!(stepFlags_[ahead] & (sleepBit | kNotRunnable))) Prefetch(components_[ahead], lines_[ahead]); \
        }                                                                             \
        if (i + kHintAhead < n) {                                                     \
            const uint32_t ahead = stepLists_[list][i + kHintAhead];                  \
            if ((stepFlags_[ahead] & (sleepBit | kNotRunnable | kHints)) == kHints)      \
                if (const Component* h = components_[ahead]) h->OnPrefetch();         \
        }                                                                             \
        const uint32_t index = stepLists_[list][i];                                   \
        if (stepFlags_[index] & (sleepBit | kNotRunnable)) continue;                     \
        Component* c = components_[index];                                            \
        if (c && c->live_ && c->started_) Guard(c, #step, [c] { c->step(); });        \
    }                                                                                 \
    --iterating_;

namespace {
constexpr size_t kPrefetchAhead = 4;
constexpr size_t kHintAhead = 2;
inline void Prefetch(const Component* c, unsigned lines) {
#if defined(__GNUC__)
    if (!c) return;
    const char* p = reinterpret_cast<const char*>(c);
    for (unsigned i = 0; i < lines; ++i) __builtin_prefetch(p + 64 * i);
#else
    (void)c;
    (void)lines;
#endif
}
}  // namespace

void World::RunPhysicsStep() {
    RunPendingStarts();
    TETHER_RUN_STEP(OnPhysicsStep, kPhysicsStepList)
}

void World::RunUpdate() {
    RunPendingStarts();
    TETHER_RUN_STEP(OnUpdate, kUpdateList)
    // Objects created during the frame's steps get their first-frame step in this same frame.
    RunPendingStarts();
}

void World::RunLateUpdate() { TETHER_RUN_STEP(OnLateUpdate, kLateUpdateList) }

#undef TETHER_RUN_STEP

}  // namespace engine
