/*
 * Inserts each new system in its place by Order, with equal orders kept as added.
 */
#include "engine/core/System.h"

#include <algorithm>

namespace engine {

void SystemList::Add(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

}  // namespace engine
