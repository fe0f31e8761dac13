#pragma once
// The live members of one kind that a system keeps, such as a physics world's bodies or
// colliders, and those of them whose transform changed since the system last caught up. A
// member is a component that observes its own transform (a TransformObserver) and carries two
// fields the list keeps: `index_`, its place in the list (-1 while out), and `pending_`, true
// while it waits in the queue of changed members. The list subscribes a member to its transform
// while it is in, and counts joining as a change. Members make TrackedList<T> a friend.
#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

template <class T>
class TrackedList {
public:
    void Add(T* member) {
        if (member->index_ >= 0) return;
        member->index_ = static_cast<int>(all_.size());
        all_.push_back(member);
        member->GetTransform().Subscribe(member);
        MarkChanged(member);
    }

    void Remove(T* member) {
        if (member->index_ < 0) return;
        member->GetTransform().Unsubscribe(member);
        if (member->pending_) {
            changed_.erase(std::find(changed_.begin(), changed_.end(), member));
            member->pending_ = false;
        }
        T* last = all_.back();
        all_[static_cast<size_t>(member->index_)] = last;
        last->index_ = member->index_;
        all_.pop_back();
        member->index_ = -1;
    }

    // Queues a member once; members that are out are not queued.
    void MarkChanged(T* member) {
        if (member->pending_ || member->index_ < 0) return;
        member->pending_ = true;
        changed_.push_back(member);
    }

    // Hands every queued member to `visit`, in the order of the list (so a run does its work in
    // the same order whichever member changed first), and empties the queue. A member queued
    // again by the visits waits for the next call.
    template <class Visit>
    void TakeChanged(Visit&& visit) {
        if (changed_.empty()) return;
        if (changed_.size() * 8 < all_.size()) {
            // A few: sorting them is cheap.
            std::sort(changed_.begin(), changed_.end(), [](const T* a, const T* b) { return a->index_ < b->index_; });
            taking_.swap(changed_);
        } else {
            // Many (a board's worth moved in one step): one pass down the list in its order
            // costs less than sorting members scattered over the heap.
            taking_.clear();
            for (T* member : all_)
                if (member->pending_) taking_.push_back(member);
            changed_.clear();
        }
        for (T* member : taking_) member->pending_ = false;
        for (T* member : taking_) visit(member);
        taking_.clear();
    }

    const std::vector<T*>& All() const { return all_; }

    // The system goes before its members: they keep their places no longer and hear nothing.
    void Release() {
        for (T* member : all_) {
            member->GetTransform().Unsubscribe(member);
            member->index_ = -1;
            member->pending_ = false;
        }
        all_.clear();
        changed_.clear();
    }

private:
    std::vector<T*> all_;
    std::vector<T*> changed_;
    std::vector<T*> taking_;
};

}  // namespace engine
