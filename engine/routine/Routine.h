#pragma once
// Routines: C++20 coroutines that wait across frames, owned by a component.
//
//   engine::Routine Blink() {
//       co_await engine::Seconds(1);
//       co_await engine::Until([this] { return ready_; });
//       co_await OtherRoutine();          // runs another routine inline, to its end
//   }
//   StartRoutine(Blink());
//
// A routine ends at its end, when stopped, or when its owner's object is hidden or destroyed.
// An exception escaping a routine is logged and ends that routine.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it inline, as part of the awaiting routine.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    Handle h_;
};

// What a suspended routine waits for.
struct Wait {
    enum Kind { None, NextFrame, ScaledSeconds, RealSeconds, PhysicsStep, EndOfFrame, Condition };
    Kind kind = None;
    double until = 0;
    long long mark = 0;  // frame, physics-step or end-of-frame count when the wait began
    std::function<bool()> keepWaiting;
};

struct RoutineState {
    Routine::Handle top;
    std::coroutine_handle<> current;
    Ref<Component> owner;
    unsigned ownerDeactivations = 0;
    unsigned ownerEpoch = 0;
    Wait wait;
    bool done = false;
    bool running = false;
    std::weak_ptr<RoutineState> self;
    std::vector<std::weak_ptr<RoutineState>> waiters;
};

// A started routine: tests whether it still runs, stops it, or is awaited by another routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineState>& State() const { return state_; }

    bool await_ready() const noexcept { return !IsRunning(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
RoutineState* CurrentState(std::coroutine_handle<> h);
void Suspend(std::coroutine_handle<> h, RoutineState* s, Wait w);
void AwaitRoutine(std::coroutine_handle<> h, RoutineState* s, const std::weak_ptr<RoutineState>& target);
}  // namespace detail

// The waits. Each is awaited with co_await inside a Routine.
template <Wait::Kind K>
struct SimpleWait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const;
    void await_resume() const noexcept {}
};
using NextFrame = SimpleWait<Wait::NextFrame>;
using NextPhysicsStep = SimpleWait<Wait::PhysicsStep>;
using EndOfFrame = SimpleWait<Wait::EndOfFrame>;
struct Seconds : SimpleWait<Wait::ScaledSeconds> {
    explicit Seconds(double s) { seconds = s; }
};
struct RealSeconds : SimpleWait<Wait::RealSeconds> {
    explicit RealSeconds(double s) { seconds = s; }
};

// Keeps waiting while keepWaiting() is true: tested at once, then once per frame after the
// per-frame steps.
struct ConditionWait {
    std::function<bool()> keepWaiting;
    bool await_ready() const { return !keepWaiting(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const;
    void await_resume() const noexcept {}
};
inline ConditionWait While(std::function<bool()> f) { return {std::move(f)}; }
inline ConditionWait Until(std::function<bool()> f) {
    return {[f = std::move(f)] { return !f(); }};
}

// A wait object of the game's own: anything with `bool KeepWaiting()`.
template <class T>
concept CustomWait = requires(T& t) {
    { t.KeepWaiting() } -> std::convertible_to<bool>;
};
template <CustomWait T>
ConditionWait WaitFor(T wait) {
    auto shared = std::make_shared<T>(std::move(wait));
    return {[shared] { return static_cast<bool>(shared->KeepWaiting()); }};
}

// Runs routines: the frame loop calls the Resume* steps at their places in the frame.
class RoutineScheduler {
public:
    static RoutineScheduler& Get();
    static void Reset();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);

    void ResumePhysicsStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    size_t Count() const { return routines_.size(); }

    ~RoutineScheduler();

private:
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(const std::shared_ptr<RoutineState>& s);
    bool OwnerGone(const RoutineState& s) const;
    template <class Ready>
    void Pass(Ready&& ready);

    std::vector<std::shared_ptr<RoutineState>> routines_;
    long long endOfFrames_ = 0;
    int passing_ = 0;
};

// ---- inline parts ----

template <class P>
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<P> parent) noexcept {
    RoutineState* s = parent.promise().state;
    h_.promise().state = s;
    h_.promise().continuation = parent;
    if (s) s->current = h_;
    return h_;
}

template <Wait::Kind K>
template <class P>
void SimpleWait<K>::await_suspend(std::coroutine_handle<P> h) const {
    Wait w;
    w.kind = K;
    w.until = seconds;
    detail::Suspend(h, h.promise().state, std::move(w));
}

template <class P>
void ConditionWait::await_suspend(std::coroutine_handle<P> h) const {
    Wait w;
    w.kind = Wait::Condition;
    w.keepWaiting = keepWaiting;
    detail::Suspend(h, h.promise().state, std::move(w));
}

template <class P>
void RoutineHandle::await_suspend(std::coroutine_handle<P> h) const {
    detail::AwaitRoutine(h, h.promise().state, state_);
}

}  // namespace engine
