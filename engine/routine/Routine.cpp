/*
 * Drives coroutines from the frame loop: Start runs a routine up to its first wait, Suspend
 * records what it waits for, and the three Resume passes pick the states whose wait is over. A
 * state keeps two handles: top, the outermost frame, which it owns, and current, the innermost
 * frame, which is resumed. Finish ends a routine while the scheduler lives: it destroys the frames
 * and wakes the waiters. A finished state stays in routines_ until the outermost pass ends.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A routine run inline hands control back to the routine that awaited it.
    auto& p = h.promise();
    if (p.continuation) {
        // The inline routine has reached its end, so current must leave its frame: resuming a
        // finished coroutine is undefined.
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    // Without a parent this is the top frame. Control goes back to the resume() call in Resume,
    // which then sees top.done().
    return std::noop_coroutine();
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done;
}

namespace detail {

void Suspend(std::coroutine_handle<> h, RoutineState* s, Wait w) {
    assert(s && "a routine awaited outside StartRoutine");
    if (!s) return;
    switch (w.kind) {
        case Wait::NextFrame:
        // The mark is the frame in which the wait began. ResumeFrame passes over marks that are
        // not older than the present frame, so even Seconds(0) lasts until a later frame.
        case Wait::Condition: w.mark = Time::FrameCount(); break;
        case Wait::ScaledSeconds:
            w.mark = Time::FrameCount();
            // Until arrives as a duration and becomes a deadline: 2 seconds awaited at time 10
            // gives 12.
            w.until = Time::PreciseTime() + w.until;
            break;
        case Wait::RealSeconds:
            w.mark = Time::FrameCount();
            w.until = Time::PreciseRealtime() + w.until;
            break;
        case Wait::PhysicsStep: w.mark = Time::PhysicsStepCount(); break;
        // -1 stands for "not yet counted"; the next ResumeEndOfFrame replaces it before it tests
        // the waits.
        case Wait::EndOfFrame: w.mark = -1; break;
        case Wait::None: break;
    }
    s->current = h;
    s->wait = std::move(w);
}

void AwaitRoutine(std::coroutine_handle<> h, RoutineState* s, const std::weak_ptr<RoutineState>& target) {
    auto t = target.lock();
    Wait w;
    w.kind = Wait::Condition;
    std::weak_ptr<RoutineState> weak = target;
    // Held weakly, so waiting does not keep the target's state alive; an expired target counts as
    // ended.
    w.keepWaiting = [weak] {
        auto x = weak.lock();
        return x && !x->done;
    };
    Suspend(h, s, std::move(w));
    // Resumed the moment the awaited routine ends, not a frame later.
    if (t && s) t->waiters.push_back(s->self);
}

}  // namespace detail

namespace {
std::unique_ptr<RoutineScheduler>& Instance() {
    static std::unique_ptr<RoutineScheduler> s;
    return s;
}
}  // namespace

RoutineScheduler& RoutineScheduler::Get() {
    auto& s = Instance();
    if (!s) s = std::make_unique<RoutineScheduler>();
    return *s;
}

void RoutineScheduler::Reset() { Instance().reset(); }

// Frames are destroyed without Finish, so no waiter is resumed while the scheduler goes away.
RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_)
        if (s->top) {
            s->top.destroy();
            s->top = {};
            s->done = true;
        }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.Object().IsActiveInHierarchy()) {
        log::Warning("StartRoutine on \"" + owner.Object().Name() +
                         "\", which is inactive: the routine does not run",
                     &owner);
        // The frame was not released, so the routine parameter still owns it and destroys it.
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->top = routine.Release();
    s->top.promise().state = s.get();
    s->current = s->top;
    s->self = s;
    s->owner.Reset(&owner);
    // Both counts are snapshots for OwnerGone: a later change in either ends the routine, even if
    // the owner is active again by then.
    s->ownerDeactivations = owner.Object().Deactivations();
    s->ownerEpoch = owner.RoutineEpoch();
    routines_.push_back(s);
    // The first stretch runs inside this call, so the handle returned below may already belong to
    // a finished routine.
    Resume(s);
    return RoutineHandle(s);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.State().lock();
    // Empty, expired and finished handles are ignored.
    if (!s || s->done) return;
    Finish(s);
}

bool RoutineScheduler::OwnerGone(const RoutineState& s) const {
    Component* c = s.owner.Get();
    if (!c) return true;
    SceneObject& o = c->Object();
    return !o.IsActiveInHierarchy() || o.Deactivations() != s.ownerDeactivations ||
           c->RoutineEpoch() != s.ownerEpoch;
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    s->done = true;
    // A routine that stops itself is torn down once it has suspended, never while it runs.
    if (s->running) return;
    if (s->top) {
        // An inline routine's exception is rethrown in its parent by await_resume, so one that
        // nobody catches arrives in the top promise.
        if (s->top.done() && s->top.promise().error)
            log::Exception(s->top.promise().error, s->owner.Get());
        // This also destroys routines being awaited inline, because their Routine objects live in
        // the parent's frame.
        s->top.destroy();
        s->top = {};
    }
    // Done is already true, so a waiter's re-test in Resume lets it continue. Waiters that have
    // ended or moved on to another kind of wait are passed over.
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters)
        if (auto x = w.lock(); x && !x->done && x->wait.kind == Wait::Condition) Resume(x);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    if (OwnerGone(*s)) {
        Finish(s);
        return;
    }
    if (s->wait.kind == Wait::Condition && s->wait.keepWaiting) {
        // Conditions may be resumed early by an ending routine; re-test to be sure.
        bool keep = false;
        try {
            keep = s->wait.keepWaiting();
        } catch (...) {
            log::Exception(std::current_exception(), s->owner.Get());
            Finish(s);
            return;
        }
        if (keep) return;
    }
    // Cleared before resuming, because the coroutine records its next wait during resume();
    // clearing afterwards would erase it.
    s->wait = Wait{};
    s->running = true;
    s->current.resume();
    s->running = false;
    // Finish returns early when done is set, so the flag is lowered to let this second call
    // through. Running is false by now, so the frames are destroyed.
    if (s->done) {
        s->done = false;  // stopped while running: finish the teardown now
        Finish(s);
    } else if (s->top.done()) {
        Finish(s);
    }
}

template <class Ready>
void RoutineScheduler::Pass(Ready&& ready) {
    // Passes can nest. Only the outermost erases finished states, which keeps the indices of an
    // outer pass valid.
    ++passing_;
    // Routines started during the pass wait for the next one.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, since a resumed routine may start others and make the vector
        // reallocate.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done) continue;
        if (OwnerGone(*s)) {
            Finish(s);
            continue;
        }
        if (ready(*s)) Resume(s);
    }
    --passing_;
    if (passing_ == 0)
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                       [](auto& s) { return s->done; }),
                        routines_.end());
}

void RoutineScheduler::ResumePhysicsStep() {
    const long long steps = Time::PhysicsStepCount();
    Pass([&](RoutineState& s) { return s.wait.kind == Wait::PhysicsStep && steps > s.wait.mark; });
}

void RoutineScheduler::ResumeFrame() {
    const long long frame = Time::FrameCount();
    const double scaled = Time::PreciseTime();
    const double real = Time::PreciseRealtime();
    Pass([&](RoutineState& s) {
        const Wait& w = s.wait;
        // A wait begun in frame 7 is ready in frame 8 at the earliest. Physics and end-of-frame
        // marks count other things and may get past this line; the default case turns them down.
        if (w.mark >= frame) return false;
        switch (w.kind) {
            case Wait::NextFrame: return true;
            case Wait::ScaledSeconds: return scaled + 1e-9 >= w.until;  // sums of frame times round
            case Wait::RealSeconds: return real + 1e-9 >= w.until;
            case Wait::Condition: return true;  // Resume re-tests the condition
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++endOfFrames_;
    // On the third call now is 3: fresh waits get mark 2 and are ready. One begun during the pass
    // keeps -1, gets mark 3 on the fourth call and resumes then.
    const long long now = endOfFrames_;
    // A wait begun during this pass belongs to the next frame's end.
    for (auto& s : routines_)
        if (s->wait.kind == Wait::EndOfFrame && s->wait.mark < 0) s->wait.mark = now - 1;
    Pass([&](RoutineState& s) { return s.wait.kind == Wait::EndOfFrame && now > s.wait.mark; });
}

// Component's routine operations live here, beside the scheduler they use.
RoutineHandle Component::StartRoutine(Routine routine) {
    return RoutineScheduler::Get().Start(*this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Get().Stop(handle); }
// Only the epoch changes here. Routines started earlier end when the scheduler next checks their
// owner; those started afterwards store the new epoch and run on.
void Component::StopAllRoutines() { ++routineEpoch_; }

}  // namespace engine
