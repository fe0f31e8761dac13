#pragma once
// The static slot a service writes itself into at creation, typed as its interface. There is one
// slot per interface (ServiceSlot<I>::Slot); the service class names it `Instance`:
//
//     static inline ServiceSlot<IGameService>& Instance = ServiceSlot<IGameService>::Slot;
//     void OnCreate() override { Instance = this; }
//
// Holding the slots here rather than in each service class lets Services read them without
// knowing where each service lives, and lets a stand-in fill a slot until the real service exists.
//
// A slot also remembers its component's liveness, so it reads empty once that component has been
// destroyed (the game never destroys its services, but a torn-down world must not leave a
// dangling service behind).
#include <type_traits>

#include "engine/core/Object.h"

template <class I>
class ServiceSlot {
public:
    static ServiceSlot Slot;

    constexpr ServiceSlot() noexcept = default;
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    template <class C>
        requires(std::is_convertible_v<C*, I*> && std::is_base_of_v<engine::Object, C>)
    ServiceSlot& operator=(C* service) {
        service_ = service;
        if (service) token_ = static_cast<const engine::Object*>(service)->Token();
        else token_.Reset();
        return *this;
    }

    // The service, or null when none has been created (or it no longer exists).
    I* Get() const { return token_.Alive() ? service_ : nullptr; }
    operator I*() const { return Get(); }  // NOLINT: reads like the plain field it stands for
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    I* service_ = nullptr;
    engine::Liveness token_;
};

// Constant-initialised, so a slot reads empty even before any dynamic initialiser has run.
template <class I>
constinit ServiceSlot<I> ServiceSlot<I>::Slot{};
