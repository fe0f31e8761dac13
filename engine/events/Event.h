#pragma once
// Multicast events. A handler is a callable bound to an object and an operation; two handlers are
// equal when both are equal. The handler list is replaced as a whole on every change (copy on
// write), so a raise calls exactly the handlers it began with, whatever they add or remove.
// Adding a handler twice runs it twice; a removal takes the most recently added equal handler;
// a handler that throws stops the raise and the exception reaches the raiser.
#include <array>
#include <typeinfo>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Delegate {
public:
    Delegate() = default;

    // A free function: equal by its address.
    Delegate(void (*fn)(Args...)) : object_(nullptr), fn_(fn) { Key(fn); }

    // An operation of an object. A virtual operation dispatches to the object's override.
    template <class T, class M>
    static Delegate Bind(T* object, M method) {
        Delegate d;
        d.object_ = object;
        d.Key(method);
        d.fn_ = [object, method](Args... args) { (object->*method)(args...); };
        return d;
    }

    // Any callable, equal to another made with the same object and tag.
    template <class F>
    static Delegate Make(const void* object, int tag, F&& fn) {
        Delegate d;
        d.object_ = object;
        d.Key(tag);
        d.fn_ = std::forward<F>(fn);
        return d;
    }

    void operator()(Args... args) const { fn_(args...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Delegate& o) const { return object_ == o.object_ && key_ == o.key_; }
    const void* Target() const { return object_; }

private:
    template <class K>
    void Key(const K& k) {
        static_assert(sizeof(K) + sizeof(size_t) <= sizeof(key_), "operation key too large");
        key_.fill(0);
        std::memcpy(key_.data(), &k, sizeof(K));
        keyKind_ = typeid(K).hash_code();
        std::memcpy(key_.data() + sizeof(key_) - sizeof(size_t), &keyKind_, sizeof(size_t));
    }

    const void* object_ = nullptr;
    std::array<unsigned char, 32> key_{};
    size_t keyKind_ = 0;
    std::function<void(Args...)> fn_;
};

template <class T, class R, class... A>
Delegate<A...> Bind(T* object, R (T::*method)(A...)) {
    return Delegate<A...>::Bind(object, method);
}

template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    void Add(Handler h) {
        auto next = std::make_shared<std::vector<Handler>>(list_ ? *list_ : std::vector<Handler>{});
        next->push_back(std::move(h));
        list_ = std::move(next);
    }
    void Remove(const Handler& h) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == h) {
                auto next = std::make_shared<std::vector<Handler>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    Event& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    Event& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

    void Raise(Args... args) const {
        auto snapshot = list_;  // handlers that change the list affect the next raise only
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { list_.reset(); }

private:
    std::shared_ptr<const std::vector<Handler>> list_;
};

}  // namespace engine

namespace engine {

// The side of an event that others see: they may subscribe and unsubscribe, never raise. A class
// that publishes an event holds an OwnedEvent and hands out this view (a C#-style `event`).
template <class... Args>
class EventSource {
public:
    using Handler = Delegate<Args...>;

    void Add(Handler h) { event_.Add(std::move(h)); }
    void Remove(const Handler& h) { event_.Remove(h); }
    EventSource& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    EventSource& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }
    size_t Count() const { return event_.Count(); }
    bool Empty() const { return event_.Empty(); }

protected:
    Event<Args...> event_;
};

// An event that only `Owner` may raise or clear.
template <class Owner, class... Args>
class OwnedEvent : public EventSource<Args...> {
private:
    friend Owner;
    void Raise(Args... args) const { this->event_.Raise(args...); }
    void Clear() { this->event_.Clear(); }
};

}  // namespace engine
