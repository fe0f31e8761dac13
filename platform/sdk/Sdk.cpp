#include "platform/sdk/Sdk.h"

#include <chrono>
#include <cmath>

namespace sdk {

namespace {

struct State {
    HostSettings host;
    Settings settings;
    bool started = false;
    bool initialized = false;
    double startedAt = 0;
};

State& S() {
    static State s;
    return s;
}

double Now() {
    const State& s = S();
    if (s.host.Clock) return s.host.Clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Configure(HostSettings host) {
    if (!std::isfinite(host.InitDelaySeconds) || host.InitDelaySeconds < 0) host.InitDelaySeconds = 0;
    S().host = std::move(host);
}

const HostSettings& Host() { return S().host; }

bool Start(const Settings& settings, std::string* error) {
    State& s = S();
    if (s.started) return true;
    if (settings.ApplicationKey.empty()) {
        if (error) *error = "sdk: cannot start without an application key";
        return false;
    }
    s.settings = settings;
    s.started = true;
    s.initialized = false;
    s.startedAt = Now();
    return true;
}

bool IsStarted() { return S().started; }

const std::string& ApplicationKey() { return S().settings.ApplicationKey; }

bool IsInitialized() {
    State& s = S();
    if (!s.started) return false;
    if (!s.initialized && Now() - s.startedAt >= s.host.InitDelaySeconds) s.initialized = true;
    return s.initialized;
}

GameConfig GetGameConfig() { return {}; }

void Reset() { S() = State{}; }

}  // namespace sdk
