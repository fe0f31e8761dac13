#pragma once
// Base of everything the engine owns (scene objects and components) and the handle that notices
// when its target is gone. The game asks "does it still exist?" far more often than it destroys
// things, so a handle is a raw pointer plus a weak liveness token: cheap to copy, cheap to test.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() : token_(std::make_shared<char>(0)) {}
    Object(const Object& other) : token_(std::make_shared<char>(0)), name_(other.name_) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // False once the object has been destroyed (the deferred destroy has been carried out).
    bool IsAlive() const { return token_ != nullptr; }
    std::weak_ptr<char> Token() const { return token_; }

protected:
    // Called by the owner when the object is really destroyed: every Ref to it goes false.
    void Expire() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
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
        else token_.reset();
    }

    // The target, or null when it was never set or no longer exists.
    T* Get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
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
    std::weak_ptr<char> token_;
};

}  // namespace engine
