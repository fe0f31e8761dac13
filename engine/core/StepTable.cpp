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

void StepTable::Add(Component* c) {
    const auto index = static_cast<uint32_t>(slots_.size());
    c->stepSlot_ = static_cast<int>(index);
    slots_.push_back(Slot{c, kNotRunnable});
    for (auto& list : lists_) list.push_back(index);
}

void StepTable::Remove(Component* c) {
    Slot* slot = SlotOf(c);
    if (!slot) return;
    *slot = Slot{};
    c->stepSlot_ = -1;
    ++holes_;
}

void StepTable::SetRunnable(const Component* c, bool runnable) {
    if (Slot* slot = SlotOf(c)) {
        if (runnable) slot->skip &= static_cast<uint8_t>(~kNotRunnable);
        else slot->skip |= kNotRunnable;
    }
}

void StepTable::SetAsleep(const Component* c, FrameStep step, bool asleep) {
    if (Slot* slot = SlotOf(c)) {
        if (asleep) slot->skip |= AsleepBit(step);
        else slot->skip &= static_cast<uint8_t>(~AsleepBit(step));
    }
}

void StepTable::WakeAll(const Component* c) {
    if (Slot* slot = SlotOf(c))
        for (size_t s = 0; s < kSteps; ++s) slot->skip &= static_cast<uint8_t>(~AsleepBit(static_cast<FrameStep>(s)));
}

bool StepTable::Asleep(const Component* c, FrameStep step) const {
    const Slot* slot = SlotOf(c);
    return slot && (slot->skip & AsleepBit(step));
}

void StepTable::ReportEmpty(const Component* c, FrameStep step) {
    Slot* slot = SlotOf(c);
    if (!slot || (slot->skip & EmptyBit(step))) return;
    slot->skip |= EmptyBit(step);
    ++empties_[static_cast<size_t>(step)];
}

void StepTable::Run(FrameStep step, void (Component::*call)()) {
    const uint8_t passBy = static_cast<uint8_t>(kNotRunnable | AsleepBit(step) | EmptyBit(step));
    const std::vector<uint32_t>& list = lists_[static_cast<size_t>(step)];
    ++running_;
    // By position: a step may add components, which may move both vectors.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const Slot& slot = slots_[list[i]];
        if (slot.skip & passBy) continue;
        Component* c = slot.component;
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

void StepTable::DropEmpty(FrameStep step) {
    if (running_ > 0) return;
    auto& list = lists_[static_cast<size_t>(step)];
    size_t kept = 0;
    for (const uint32_t i : list)
        if (!(slots_[i].skip & EmptyBit(step))) list[kept++] = i;
    list.resize(kept);
    empties_[static_cast<size_t>(step)] = 0;
}

void StepTable::Compact() {
    if (running_ > 0 || holes_ < 64 || holes_ * 4 < slots_.size()) return;
    // Where each surviving slot moves to; the step lists follow their components there.
    std::vector<uint32_t> moved(slots_.size(), UINT32_MAX);
    size_t j = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (Component* c = slots_[i].component) {
            c->stepSlot_ = static_cast<int>(j);
            moved[i] = static_cast<uint32_t>(j);
            slots_[j++] = slots_[i];
        }
    }
    slots_.resize(j);
    for (auto& list : lists_) {
        size_t k = 0;
        for (const uint32_t i : list)
            if (moved[i] != UINT32_MAX) list[k++] = moved[i];
        list.resize(k);
    }
    holes_ = 0;
}

}  // namespace engine
