#pragma once
// Simulations that the frame loop steps with the physics cadence (the 2D and 3D physics worlds),
// each created on first use and owned by the World.
#include <memory>
#include <vector>

namespace engine {

class System {
public:
    virtual ~System() = default;
    // Lower runs first.
    virtual int Order() const { return 0; }
    // Advances the simulation by one physics step.
    virtual void Simulate(float dt) = 0;
    // After every system has simulated: deliver contacts and other news to components.
    virtual void AfterSimulate() {}
};

// The systems in step order (by Order, then by when they were added).
class SystemList {
public:
    // The system of type T, created and added on first use.
    template <class T>
    T& Get() {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto s = std::make_unique<T>();
        T& ref = *s;
        Add(std::move(s));
        return ref;
    }
    void Add(std::unique_ptr<System> system);
    void Clear() { systems_.clear(); }

    auto begin() const { return systems_.begin(); }
    auto end() const { return systems_.end(); }

private:
    std::vector<std::unique_ptr<System>> systems_;
};

}  // namespace engine
