#pragma once
// Base of everything the engine owns (scene objects and components) and the handle that notices
// when its target is gone. The game asks "does it still exist?" far more often than it destroys
// things, so a handle is a raw pointer plus the object's liveness slot and generation: cheap to
// copy, and cheap to test, because the slots of a whole board sit together in one small table
// instead of in a scattered allocation per object. Objects live on the main thread only.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {

// Slot 0 is never handed out: a handle with slot 0 is empty. A slot moves on to the next
// generation when its object is destroyed, which empties every handle taken before, and is
// then given to a later object.
class LiveSlots {
public:
    static uint32_t Acquire();
    static void Release(uint32_t slot);
    static bool Alive(uint32_t slot, uint32_t generation) {
        return slot != 0 && generations_.data()[slot] == generation;
    }
    static uint32_t Generation(uint32_t slot) { return generations_[slot]; }

private:
    static inline std::vector<uint32_t> generations_;
    static inline std::vector<uint32_t> free_;
};

}  // namespace detail

// What a handle remembers of its target's life.
class Liveness {
public:
    constexpr Liveness() noexcept = default;
    bool Alive() const { return detail::LiveSlots::Alive(slot_, generation_); }
    void Reset() { slot_ = generation_ = 0; }

private:
    friend class Object;
    constexpr Liveness(uint32_t slot, uint32_t generation) noexcept : slot_(slot), generation_(generation) {}
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class Object {
public:
    Object() : slot_(detail::LiveSlots::Acquire()) {}
    Object(const Object& other) : slot_(detail::LiveSlots::Acquire()), name_(other.name_) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() { Expire(); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // False once the object has been destroyed (the deferred destroy has been carried out).
    bool IsAlive() const { return slot_ != 0; }
    Liveness Token() const { return slot_ ? Liveness(slot_, detail::LiveSlots::Generation(slot_)) : Liveness(); }

protected:
    // Called by the owner when the object is really destroyed: every Ref to it goes false.
    void Expire() {
        if (slot_ == 0) return;
        detail::LiveSlots::Release(slot_);
        slot_ = 0;
    }

private:
    uint32_t slot_;
    std::string name_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target) token_ = static_cast<const Object*>(target)->Token();
        else token_.Reset();
    }

    // The target, or null when it was never set or no longer exists.
    T* Get() const { return (ptr_ && token_.Alive()) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // The pointer as set, alive or not: for identity checks and remapping only.
    T* Raw() const { return ptr_; }

    template <class U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    Liveness token_;
};

}  // namespace engine
