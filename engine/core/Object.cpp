#include "engine/core/Object.h"

namespace engine::detail {

uint32_t LiveSlots::Acquire() {
    if (generations_.empty()) generations_.push_back(0);
    if (!free_.empty()) {
        const uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    generations_.push_back(1);
    return static_cast<uint32_t>(generations_.size() - 1);
}

void LiveSlots::Release(uint32_t slot) {
    // Generation 0 would read as a live object to a handle made before the slot's first use.
    if (++generations_[slot] == 0) generations_[slot] = 1;
    free_.push_back(slot);
}

}  // namespace engine::detail
