/*
 * Keeps the object tree and each object's shown state in step. Showing, hiding and re-parenting
 * end in RefreshActive, which carries the effective state down the subtree and tells the world of
 * each change. Edits also move static counters and call the structure listener, so results kept
 * elsewhere can be checked for staleness.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene* scene) : scene_(scene) { SetName(std::move(name)); }

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers run from 0 to 31");
    // With asserts compiled out, a bad layer is logged and the old one kept.
    if (layer < 0 || layer >= 32) {
        log::Error("SetLayer: layer " + std::to_string(layer) + " is outside 0..31", this);
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    ++layerVersion_;
    structureSleepers_.WakeAll();
}

Scene* SceneObject::GetScene() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    return t->Object().scene_;
}

bool SceneObject::IsTemplate() const {
    Scene* s = GetScene();
    return s && s->isTemplateHolder_;
}

int SceneObject::RootIndex() const {
    Scene* s = scene_;
    // A child holds no scene pointer, so it gets 0, the same answer as the first root.
    if (!s) return 0;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), this);
    return static_cast<int>(it - s->roots_.begin());
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (Transform* c : transform_.Children())
        if (c->Object().Name() == name) return &c->Object();
    return nullptr;
}

void SceneObject::AddExisting(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    ++componentListVersion_;
    structureSleepers_.WakeAll();
    StructureChanged(raw);
    World& w = World::Get();
    w.Register(raw);
    // While the world is building, or inside a template, the component is registered but not
    // brought live here.
    if (activeInHierarchy_ && !w.Building() && !IsTemplate()) w.EnsureLive(raw);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ++hierarchyVersion_;
    StructureChanged();
    Transform* p = transform_.Parent();
    RefreshActive(p ? p->Object().activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    // A child with activeSelf_ true under a hidden parent comes out hidden, and returns with the
    // parent because its own flag is untouched. Children have a null scene_, so the template test
    // acts at the root and reaches them through parentActive.
    bool now = parentActive && activeSelf_ && !(scene_ && scene_->isTemplateHolder_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        World& w = World::Get();
        if (now) w.OnActivated(this);
        else {
            // Counted before the world is told, so code run from OnDeactivated already reads the
            // new number.
            ++deactivations_;
            w.OnDeactivated(this);
        }
    }
    for (Transform* c : transform_.Children()) c->Object().RefreshActive(activeInHierarchy_);
}

void SceneObject::Reparent(SceneObject* parent) {
    // A root that loses its parent stays in the scene it was in.
    Scene* keepScene = GetScene();
    ++hierarchyVersion_;
    // The old links still stand here, so the listener can find the ancestors being left.
    StructureChanged();
    Transform* old = transform_.parent_;
    if (old) {
        auto& ch = old->children_;
        ch.erase(std::find(ch.begin(), ch.end(), &transform_));
    } else if (scene_) {
        auto& roots = scene_->roots_;
        roots.erase(std::find(roots.begin(), roots.end(), this));
    }
    if (parent) {
        transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&transform_);
        // GetScene reads the topmost object's pointer, so a child follows its root to another
        // scene.
        scene_ = nullptr;
    } else {
        transform_.parent_ = nullptr;
        scene_ = keepScene ? keepScene : World::Get().ActiveScene();
        if (scene_) scene_->roots_.push_back(this);
    }
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
    StructureChanged();
}

}  // namespace engine
