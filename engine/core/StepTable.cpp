#include "engine/core/StepTable.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/log/Log.h"

namespace engine {

StepTable::Slot* StepTable::SlotOf(const Component* c) {
    if (c->stepSlot_ < 0) return nullptr;
    // A component of a world being torn down may be woken while a new world already stands:
    // its slot number is not this table's.
    const auto i = static_cast<size_t>(c->stepSlot_);
    if (i >= slots_.size() || slots_[i].component != c) return nullptr;
    return &slots_[i];
}

void StepTable::SetSkip(Slot& slot, uint8_t skip) {
    slot.skip = skip;
    for (size_t s = 0; s < kSteps; ++s)
        if (slot.at[s] != kNone) lists_[s].skips[slot.at[s]] = skip;
}

void StepTable::Add(Component* c) {
    const auto index = static_cast<uint32_t>(slots_.size());
    c->stepSlot_ = static_cast<int>(index);
    Slot slot{c, kNotRunnable, {}};
    for (size_t s = 0; s < kSteps; ++s) {
        List& list = lists_[s];
        slot.at[s] = static_cast<uint32_t>(list.slots.size());
        list.slots.push_back(index);
        list.skips.push_back(kNotRunnable);
        list.components.push_back(c);
    }
    slots_.push_back(slot);
}

void StepTable::Remove(Component* c) {
    Slot* slot = SlotOf(c);
    if (!slot) return;
    // A hole keeps its places in the lists, passed by, until they are tidied.
    SetSkip(*slot, kNotRunnable);
    slot->component = nullptr;
    for (size_t s = 0; s < kSteps; ++s)
        if (slot->at[s] != kNone) lists_[s].components[slot->at[s]] = nullptr;
    c->stepSlot_ = -1;
    ++holes_;
}

void StepTable::SetRunnable(const Component* c, bool runnable) {
    if (Slot* slot = SlotOf(c))
        SetSkip(*slot, runnable ? static_cast<uint8_t>(slot->skip & ~kNotRunnable)
                                : static_cast<uint8_t>(slot->skip | kNotRunnable));
}

void StepTable::SetAsleep(const Component* c, FrameStep step, bool asleep) {
    if (Slot* slot = SlotOf(c))
        SetSkip(*slot, asleep ? static_cast<uint8_t>(slot->skip | AsleepBit(step))
                              : static_cast<uint8_t>(slot->skip & ~AsleepBit(step)));
}

void StepTable::WakeAll(const Component* c) {
    const auto asleep = static_cast<uint8_t>(AsleepBit(FrameStep::PhysicsStep) | AsleepBit(FrameStep::Update) |
                                             AsleepBit(FrameStep::LateUpdate));
    if (Slot* slot = SlotOf(c); slot && (slot->skip & asleep)) SetSkip(*slot, static_cast<uint8_t>(slot->skip & ~asleep));
}

bool StepTable::Asleep(const Component* c, FrameStep step) const {
    const Slot* slot = SlotOf(c);
    return slot && (slot->skip & AsleepBit(step));
}

void StepTable::ReportEmpty(const Component* c, FrameStep step) {
    Slot* slot = SlotOf(c);
    if (!slot || (slot->skip & EmptyBit(step))) return;
    SetSkip(*slot, static_cast<uint8_t>(slot->skip | EmptyBit(step)));
    ++empties_[static_cast<size_t>(step)];
}

void StepTable::Run(FrameStep step, void (Component::*call)()) {
    const uint8_t passBy = static_cast<uint8_t>(kNotRunnable | AsleepBit(step) | EmptyBit(step));
    const List& list = lists_[static_cast<size_t>(step)];
    ++running_;
    // By position: a step may add components, which may move the vectors.
    const size_t n = list.skips.size();
    for (size_t i = 0; i < n; ++i) {
        if (list.skips[i] & passBy) continue;
        Component* c = list.components[i];
        // One component's failure must not take the frame down with it: log it and go on.
        try {
            (c->*call)();
        } catch (...) {
            log::Exception(std::current_exception(), c);
        }
    }
    --running_;
    if (empties_[static_cast<size_t>(step)] > 0) DropEmpty(step);
}

namespace {

// Keeps the entries of a step list that `to` gives a slot for (UINT32_MAX drops one), in their
// order, and tells `placed` each kept entry's slot and new place.
template <class List, class To, class Placed>
void KeepEntries(List& list, To to, Placed placed) {
    uint32_t kept = 0;
    for (size_t k = 0; k < list.slots.size(); ++k) {
        const uint32_t slot = to(k);
        if (slot == UINT32_MAX) continue;
        list.slots[kept] = slot;
        list.skips[kept] = list.skips[k];
        list.components[kept] = list.components[k];
        placed(slot, kept++);
    }
    list.slots.resize(kept);
    list.skips.resize(kept);
    list.components.resize(kept);
}

}  // namespace

void StepTable::DropEmpty(FrameStep step) {
    if (running_ > 0) return;
    const auto s = static_cast<size_t>(step);
    List& list = lists_[s];
    KeepEntries(
        list,
        [&](size_t k) {
            const uint32_t i = list.slots[k];
            if (!(list.skips[k] & EmptyBit(step))) return i;
            slots_[i].at[s] = kNone;
            return kNone;
        },
        [&](uint32_t slot, uint32_t at) { slots_[slot].at[s] = at; });
    empties_[s] = 0;
}

void StepTable::Compact() {
    if (running_ > 0 || holes_ < 64 || holes_ * 4 < slots_.size()) return;
    // Where each surviving slot moves to; the step lists follow their components there.
    std::vector<uint32_t> moved(slots_.size(), kNone);
    size_t j = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (Component* c = slots_[i].component) {
            c->stepSlot_ = static_cast<int>(j);
            moved[i] = static_cast<uint32_t>(j);
            slots_[j++] = slots_[i];
        }
    }
    slots_.resize(j);
    for (size_t s = 0; s < kSteps; ++s) {
        List& list = lists_[s];
        KeepEntries(
            list, [&](size_t k) { return moved[list.slots[k]]; },
            [&](uint32_t slot, uint32_t at) { slots_[slot].at[s] = at; });
    }
    holes_ = 0;
}

}  // namespace engine
