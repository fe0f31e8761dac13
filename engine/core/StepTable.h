#pragma once
// The components the frame calls at each of its three per-component steps (physics step, update,
// late update), in the order they were added. The World owns one table; a component knows its
// slot in it.
//
// A board holds tens of thousands of components (bodies, colliders, renderers, markers) that do
// nothing in any of these steps, and calling their empty steps three times a frame would cost
// more than the game's own work. So every component starts in every step's list, Component's
// empty default of a step reports itself the first time it runs (ReportEmpty), and the list drops
// that component after the loop. What stays are the components whose class has the step.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

enum class FrameStep : uint8_t { PhysicsStep = 0, Update = 1, LateUpdate = 2 };

class StepTable {
public:
    static constexpr size_t kSteps = 3;

    // Gives c a slot at the end of every step list; it is not runnable until SetRunnable.
    void Add(Component* c);
    // Leaves a hole where c was (Compact closes the holes); c gets no more steps.
    void Remove(Component* c);
    // Runnable: live and started. Only runnable components are called.
    void SetRunnable(const Component* c, bool runnable);
    // An asleep component is passed by in that step until woken; it keeps its place.
    void SetAsleep(const Component* c, FrameStep step, bool asleep);
    // Ends c's sleep in every step.
    void WakeAll(const Component* c);
    bool Asleep(const Component* c, FrameStep step) const;
    // From the empty default of c's step: c's class has nothing to do there.
    void ReportEmpty(const Component* c, FrameStep step);

    // Calls (c->*call)() for each component due in `step`, in list order. Components added
    // during the loop wait for the next one. A step that throws is logged and the loop goes on.
    void Run(FrameStep step, void (Component::*call)());

    // Closes the holes once they are many; never during a Run.
    void Compact();

    // Components added and not removed.
    size_t Count() const { return slots_.size() - holes_; }

private:
    // Why a slot is passed by: bit `step` asleep, bit 3 + `step` empty, kNotRunnable.
    static constexpr uint8_t kNotRunnable = 0x80;
    static constexpr uint32_t kNone = UINT32_MAX;
    static uint8_t AsleepBit(FrameStep s) { return static_cast<uint8_t>(1u << static_cast<unsigned>(s)); }
    static uint8_t EmptyBit(FrameStep s) { return static_cast<uint8_t>(8u << static_cast<unsigned>(s)); }

    struct Slot {
        Component* component = nullptr;  // null in a hole
        uint8_t skip = kNotRunnable;
        // The slot's place in each step list, kNone once dropped from it.
        uint32_t at[kSteps] = {kNone, kNone, kNone};
    };
    // A step's list, in the order its components were added. Each entry carries a copy of its
    // slot's skip and its component: a big board's step passes thousands of sleepers by, and
    // reading their slots, a few to a cache line at best, cost more than the calls that are due.
    struct List {
        std::vector<uint32_t> slots;
        std::vector<uint8_t> skips;
        std::vector<Component*> components;
    };
    Slot* SlotOf(const Component* c);
    const Slot* SlotOf(const Component* c) const { return const_cast<StepTable*>(this)->SlotOf(c); }
    // Sets the slot's skip and its copy in every list that holds it.
    void SetSkip(Slot& slot, uint8_t skip);
    void DropEmpty(FrameStep step);

    std::vector<Slot> slots_;
    List lists_[kSteps];
    // Per step, how many of its list reported empty since it was last tidied.
    size_t empties_[kSteps] = {};
    size_t holes_ = 0;
    int running_ = 0;
};

}  // namespace engine
