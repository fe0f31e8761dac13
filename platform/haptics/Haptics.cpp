/*
 * Stamps each pulse with the current clock and keeps the newest 4096 in one static state; nothing
 * locks it, so callers belong on one thread.
 */
#include "platform/haptics/Haptics.h"

#include <chrono>
#include <deque>

namespace haptics {

namespace {

// A long session of light impacts must not grow the record without end.
constexpr size_t kKeptPulses = 4096;

struct State {
    std::function<double()> clock;
    std::deque<Pulse> pulses;
};

State& S() {
    static State s;
    return s;
}

// The clock is asked once per pulse, so SetClock affects only later stamps; recorded ones keep
// theirs, and times may jump where the clock changed.
double Now() {
    if (S().clock) return S().clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::LightImpact: return "light impact";
        case Kind::MediumImpact: return "medium impact";
        case Kind::HeavyImpact: return "heavy impact";
        case Kind::Selection: return "selection";
        case Kind::Success: return "success";
        case Kind::Warning: return "warning";
        case Kind::Failure: return "failure";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown";
}

void SetClock(std::function<double()> clock) { S().clock = std::move(clock); }

void Play(Kind kind) {
    State& s = S();
    s.pulses.push_back({kind, Now()});
    while (s.pulses.size() > kKeptPulses) s.pulses.pop_front();
}

std::vector<Pulse> Pulses() { return {S().pulses.begin(), S().pulses.end()}; }

void Reset() { S() = State{}; }

}  // namespace haptics
