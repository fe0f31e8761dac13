#pragma once
// The components asleep until something changes: whoever owns what they read keeps a WakeList,
// a component falling asleep adds itself to the lists of everything it read, and the owner wakes
// them all whenever that changes. A woken component is forgotten; it adds itself again when it
// next falls asleep. On a board at rest nothing changes, so nothing is stepped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class WakeList {
public:
    WakeList() = default;
    // A copied owner starts with no sleepers of its own: they read the original.
    WakeList(const WakeList&) {}
    WakeList& operator=(const WakeList&) { return *this; }

    // Once each, however often c falls asleep without being woken by this list. A long list
    // (everyone's: the physics queries' sleepers) is only checked at its end, so a sleeper woken
    // by another list may stand in it twice until it is woken: that costs a look, nothing more.
    void Add(Component& c) {
        const size_t n = sleepers_.size();
        for (size_t i = n > kChecked ? n - 1 : 0; i < n; ++i)
            if (sleepers_[i].Get() == &c) return;
        sleepers_.emplace_back(&c);
    }
    void WakeAll() {
        if (sleepers_.empty()) return;
        // Taken first: a woken step may run, fall asleep and add itself again before we are done.
        std::vector<Ref<Component>> woken;
        woken.swap(sleepers_);
        for (const Ref<Component>& s : woken)
            if (Component* c = s.Get()) c->WakeSteps();
    }
    bool Empty() const { return sleepers_.empty(); }

private:
    static constexpr size_t kChecked = 8;
    std::vector<Ref<Component>> sleepers_;
};

}  // namespace engine
