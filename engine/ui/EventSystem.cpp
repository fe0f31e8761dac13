/*
 * Turns the frame's touches or mouse state into enter, exit, down, up and click calls on the
 * components that handle them. Process asks TopmostAt for the target under each pointer, then
 * hands it to Press, Release and HoverTo, which keep what they learn in that pointer's entry of
 * pointers_. Objects are held there as Refs and looked up again at each use, because handlers may
 * destroy them between steps. Nothing here takes a lock, so all calls belong on one thread.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentCast.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"

namespace engine {

namespace {
// Enabled systems in the order they were enabled; one that is disabled and enabled again goes to
// the back.
std::vector<Ref<EventSystem>>& Registry() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// Calls every shown, enabled handler of type H on `o`. Handlers may change the object, so the
// list is taken first.
template <class H, class F>
bool Execute(SceneObject* o, F&& call) {
    if (!o || !o->IsAlive()) return false;
    std::vector<Ref<Component>> list;
    for (auto& c : o->Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroying()) list.emplace_back(c.get());
    // Each Ref is asked again because an earlier handler may have destroyed or disabled a later
    // one.
    for (auto& ref : list)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    // True when a handler was there as the list was taken, even if it was then skipped; Press ends
    // its walk up the parents on this answer.
    return !list.empty();
}

template <class H>
bool HasHandler(const SceneObject& o) {
    for (auto& c : o.Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroying()) return true;
    return false;
}

// The object itself or its nearest parent that handles H.
template <class H>
SceneObject* FindHandler(SceneObject* o) {
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        if (HasHandler<H>(t->Object())) return &t->Object();
    return nullptr;
}
}  // namespace

EventSystem* EventSystem::Current() {
    for (auto& ref : Registry())
        if (EventSystem* e = ref.Get(); e && e->IsActiveAndEnabled()) return e;
    return nullptr;
}

// Forgets earlier pointers; -1 as the processed frame lets a system enabled again in mid-frame
// process that frame anew.
void EventSystem::OnEnable() {
    pointers_.clear();
    lastHit_ = {};
    processedFrame_ = -1;
    Registry().emplace_back(this);
}

// Leaves the registry before any handler runs, so Current cannot hand this system to them. A held
// press gets its up call but no click, since Release is not involved.
void EventSystem::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; }),
            r.end());
    // Controls under a pointer should not stay hovered or pressed by a system that is gone.
    for (auto& entry : pointers_) {
        Pointer& p = entry.second;  // a named reference: lambdas cannot capture a structured binding
        Execute<IPointerUpHandler>(p.data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
        HoverTo(p, nullptr);
    }
    pointers_.clear();
}

EventSystem::Pointer& EventSystem::GetPointer(int id) {
    auto [it, added] = pointers_.try_emplace(id);
    if (added) it->second.data.pointerId = id;
    return it->second;
}

namespace {
// Any shown hit-test target at or below `o` under the point, masks left aside (a yes only costs
// a full hit test).
bool AnyTargetUnder(const SceneObject& o, Vec2 screen) {
    if (!o.IsActiveInHierarchy()) return false;
    for (auto& c : o.Components()) {
        if (RectTransform::IsRect(*c) || !c->Enabled() || c->IsDestroying()) continue;
        if (const Graphic* g = ComponentAs<Graphic>(c.get()); g && g->RaycastTarget() && g->Raycast(screen)) return true;
    }
    for (const Transform* ch : o.GetTransform().Children())
        if (AnyTargetUnder(ch->Object(), screen)) return true;
    return false;
}
}  // namespace

// Looks only at rectangles moved since the given count. A spinner turning far from a resting
// pointer neither carries the target nor has a hit-test target under the point, so the old answer
// holds; a moved parent of the target voids it. When MovedSince returns false the answer is void
// too.
bool EventSystem::StandsAfterMoves(Vec2 screen, const SceneObject* target, uint64_t since) const {
    std::vector<RectTransform*> moved;
    if (!UiChanges::MovedSince(since, moved)) return false;
    for (const RectTransform* rect : moved) {
        if (target && target->GetTransform().IsChildOf(&rect->GetTransform())) return false;
        if (AnyTargetUnder(rect->Object(), screen)) return false;
    }
    return true;
}

// Compares the cheap counters before walking the moved rectangles. Hitting nothing is an answer
// worth keeping too: Raw() is null then, while a destroyed target still has a Raw() but no Get().
SceneObject* EventSystem::TopmostAt(Vec2 screen) {
    const uint64_t changes = UiChanges::Version(), moves = UiChanges::MoveCount(), layouts = Canvas::Layouts();
    LastHit& h = lastHit_;
    // A target destroyed since is no answer: the controls are hit again.
    if (h.valid && h.at == screen && h.changes == changes && h.layouts == layouts &&
        (h.target.Get() || h.target.Raw() == nullptr) &&
        (h.moves == moves || StandsAfterMoves(screen, h.target.Get(), h.moves))) {
        h.moves = moves;
        return h.target.Get();
    }
    const auto hits = Canvas::RaycastAll(screen);
    SceneObject* target = hits.empty() ? nullptr : hits.front().object;
    h = {true, screen, changes, moves, layouts, Ref<SceneObject>(target)};
    return target;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Process();
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerEnter.Get() != nullptr;
}

SceneObject* EventSystem::HoverTarget(int pointerId) {
    Process();
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.data.pointerEnter.Get();
}

// Compares the target and its parents with the chain of the last call. Moving from button A to
// button B in one panel sends exit to A and enter to B, while the panel, found in both chains,
// hears nothing. A null target gives an empty chain, so everything still hovered gets an exit.
void EventSystem::HoverTo(Pointer& p, SceneObject* target) {
    std::vector<SceneObject*> chain;
    for (Transform* t = target ? &target->GetTransform() : nullptr; t; t = t->Parent()) chain.push_back(&t->Object());
    auto inChain = [&](SceneObject* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };
    // Exits first, deepest first, then enters, deepest first.
    std::vector<Ref<SceneObject>> kept;
    for (auto& ref : p.hovered) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        if (inChain(o)) {
            kept.push_back(ref);
            continue;
        }
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    }
    // Changed between the two passes: exit handlers still see the old pointerEnter, enter handlers
    // the new one.
    p.data.pointerEnter.Reset(target);
    std::vector<Ref<SceneObject>> now;
    for (SceneObject* o : chain) {
        const bool was = std::any_of(kept.begin(), kept.end(), [&](const Ref<SceneObject>& k) { return k.Get() == o; });
        if (!was) Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
        now.emplace_back(o);
    }
    p.hovered = std::move(now);
}

// Sends down to the nearest object at or above the target that handles it, and to no other. The
// click handler is looked up separately and may be a different object; without a down handler it
// also becomes the pressed object, and so can receive the up call.
void EventSystem::Press(Pointer& p, SceneObject* target, bool hover) {
    PointerEventData& d = p.data;
    d.eligibleForClick = true;
    d.pressPosition = d.position;
    if (hover) HoverTo(p, target);

    SceneObject* pressed = nullptr;
    for (Transform* t = target ? &target->GetTransform() : nullptr; t && !pressed; t = t->Parent())
        if (Execute<IPointerDownHandler>(&t->Object(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); }))
            pressed = &t->Object();
    SceneObject* click = FindHandler<IPointerClickHandler>(target);
    if (!pressed) pressed = click;

    const float now = Time::RealtimeSinceStartup();
    if (pressed && d.pointerPress.Get() == pressed && now - d.clickTime < 0.3f) ++d.clickCount;
    else d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress.Reset(pressed);
    d.pointerClick.Reset(click);
    d.rawPointerPress.Reset(target);
}

// The up call goes to the pressed object wherever the pointer is now. A click needs the release
// point to lead to the same click handler as the press: down on a button's label and up on its
// icon both lead to the button, while up outside it does not.
void EventSystem::Release(Pointer& p, SceneObject* target) {
    PointerEventData& d = p.data;
    Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    SceneObject* upHandler = FindHandler<IPointerClickHandler>(target);
    SceneObject* click = d.pointerClick.Get();
    if (click && click == upHandler && d.eligibleForClick)
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.pointerClick.Reset();
    d.rawPointerPress.Reset();
}

void EventSystem::Process() {
    if (!IsActiveAndEnabled()) return;
    const int frame = Time::FrameCount();
    if (processedFrame_ == frame) return;
    processedFrame_ = frame;  // first, so that handlers asking again do not process twice

    const int touches = Input::TouchCount();
    if (touches > 0) {
        std::vector<Touch> list;
        for (int i = 0; i < touches; ++i) list.push_back(Input::GetTouch(i));
        for (const Touch& t : list) {
            Pointer& p = GetPointer(t.fingerId);
            p.data.position = t.position;
            p.data.button = PointerButton::Left;
            SceneObject* target = TopmostAt(t.position);
            const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            if (t.phase == TouchPhase::Began) Press(p, target, true);
            if (released) {
                Release(p, target);
                // A later touch may reuse the finger id, so the hover ends and the entry goes
                // before that can happen.
                HoverTo(p, nullptr);
                pointers_.erase(t.fingerId);
            } else {
                HoverTo(p, target);
            }
        }
        return;
    }
    if (!Input::MousePresent()) return;

    const Vec2 mouse(Input::MousePosition());
    SceneObject* target = TopmostAt(mouse);
    // The loop index serves as Input's button number, as the PointerButton value and as the place
    // in this table, so all three must keep the same order.
    static constexpr int ids[3] = {kMouseLeft, kMouseRight, kMouseMiddle};
    for (int b = 0; b < 3; ++b) {
        const bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
        if (!down && !up && b != 0) continue;
        Pointer& p = GetPointer(ids[b]);
        p.data.position = mouse;
        p.data.button = static_cast<PointerButton>(b);
        if (b == 0) {
            // Down goes before up, so a press that starts and ends within one frame still gets
            // both calls.
            if (down) Press(p, target, true);
            if (up) Release(p, target);
            HoverTo(p, target);
        } else {
            // Secondary buttons share the primary pointer's target and send no enter or exit.
            p.data.pointerEnter.Reset(target);
            if (down) Press(p, target, false);
            if (up) Release(p, target);
        }
    }
}

}  // namespace engine
