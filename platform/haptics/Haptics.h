#pragma once
// Stand-in for the haptics package: plays a pulse of a named kind. A desktop has no actuator, so
// every pulse is recorded with its kind and time, where tests and the debug overlay read it.
// Pulses are the device's own kind only: no fallback to a plain vibration, no controller rumble.
#include <functional>
#include <string>
#include <vector>

namespace haptics {

enum class Kind { LightImpact, MediumImpact, HeavyImpact, Selection, Success, Warning, Failure };

// "light impact", "medium impact", … as the package names them.
const char* KindName(Kind kind);

struct Pulse {
    Kind kind;
    double time;
};

// The clock pulses are stamped with, in seconds; the process's steady clock when empty.
void SetClock(std::function<double()> clock);

void Play(Kind kind);

// The most recent pulses, oldest first.
std::vector<Pulse> Pulses();

// No pulses, the steady clock (tests start each case here).
void Reset();

}  // namespace haptics
