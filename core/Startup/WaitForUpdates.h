#pragma once
// Waits of about `frames` frames or physics steps, measured in time rather than counted: they end
// at the first test at which the clock has reached the time fixed at construction. Await them
// with engine::WaitFor(WaitForUpdates(2)).
#include "engine/time/Time.h"

class WaitForUpdates {
public:
    explicit WaitForUpdates(int frames)
        : _waitTime(engine::Time::TimeSinceStart() + engine::Time::DeltaTime() * static_cast<float>(frames)) {}

    bool KeepWaiting() const { return engine::Time::TimeSinceStart() < _waitTime; }

private:
    const float _waitTime;
};

class WaitForFixedUpdates {
public:
    explicit WaitForFixedUpdates(int frames)
        : _waitTime(engine::Time::FixedTime() + engine::Time::FixedDeltaTime() * static_cast<float>(frames)) {}

    bool KeepWaiting() const { return engine::Time::FixedTime() < _waitTime; }

private:
    const float _waitTime;
};
