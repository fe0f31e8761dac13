#pragma once
// Stand-in for the publisher's ads and analytics SDK: started once with the game's settings, it
// initialises by itself and then reports itself initialised for good. The game only polls the
// flag (once per frame) and reads the game configuration record afterwards.
//
// How long initialisation takes, and the clock it is measured on, are the host's settings (a
// device's SDK brings its own). Headless runs hand it the engine's frame clock, so that the flag
// turns in the same frame on every run.
#include <functional>
#include <string>

namespace sdk {

// What the game fills in before starting the SDK.
struct Settings {
    std::string ApplicationKey;
};

// The two JSON texts of the remote configuration; "" when nothing is set remotely.
struct GameConfig {
    std::string RemoteConfigData;
    std::string OrderOfLevels;
};

struct HostSettings {
    double InitDelaySeconds = 0.5;
    // Seconds on any running clock; the process's steady clock when empty.
    std::function<double()> Clock;
};

// Replaces the host settings; takes effect at the next Start.
void Configure(HostSettings host);
const HostSettings& Host();

// Begins initialisation. False, with `error` saying why, when the settings are unusable (no
// application key); the SDK then never initialises. A second Start while started is ignored.
bool Start(const Settings& settings, std::string* error = nullptr);
bool IsStarted();
const std::string& ApplicationKey();

// True once InitDelaySeconds have passed on the clock since Start; stays true.
bool IsInitialized();

// The game configuration record: empty texts until the remote configuration is read.
GameConfig GetGameConfig();

// Back to the state before Start, with default host settings (tests start each case here).
void Reset();

}  // namespace sdk
