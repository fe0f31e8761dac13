#pragma once
// Stand-in for the publisher's ads and analytics SDK: started once with the game's settings, it
// initialises by itself on a background thread and then reports itself initialised for good. The
// game only polls the flag (once per frame) and reads the game configuration record afterwards.
//
// Initialisation reads the game configuration record from a JSON file, an object with the two
// string members of the record:
//     {"RemoteConfigData":"{\"EnableBar\":false}","OrderOfLevels":"{\"OrderOfLevels\":[1,0]}"}
// A missing, unreadable or malformed file means that nothing is set remotely: both texts "".
//
// How long initialisation takes, and the clock it is measured on, are the host's settings (a
// device's SDK brings its own). Headless runs hand it the engine's frame clock, and the flag
// turns only once the file has been read, so it turns in the same frame on every run.
//
// Interstitials are recorded and "shown" as a placeholder that closes by itself; level starts
// and completions are recorded and appended as JSON lines to analytics.jsonl in the data folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // Where the game configuration record is read from; "remote-config.json" in the data folder
    // when empty.
    std::filesystem::path RemoteConfigPath;
    // Where analytics.jsonl is written; the platform's data folder when empty.
    std::filesystem::path DataFolder;
    // How long the placeholder interstitial stays before it closes by itself.
    double InterstitialSeconds = 0;
};

// The file read when HostSettings::RemoteConfigPath is empty.
inline constexpr const char* kRemoteConfigFileName = "remote-config.json";
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

// Replaces the host settings; takes effect at the next Start.
void Configure(HostSettings host);
const HostSettings& Host();

// Where the SDK's own messages go (a file it could not read, a line it could not write): called
// on the thread that polls IsInitialized or reports analytics, never on the SDK's own thread.
void SetMessageHandler(std::function<void(const std::string&)> handler);

// Begins initialisation. False, with `error` saying why, when the settings are unusable (no
// application key); the SDK then never initialises. A second Start while started is ignored.
bool Start(const Settings& settings, std::string* error = nullptr);
bool IsStarted();
const std::string& ApplicationKey();

// True once InitDelaySeconds have passed on the clock since Start and the game configuration
// record has been read; stays true.
bool IsInitialized();

// The game configuration record: empty texts until initialised.
GameConfig GetGameConfig();

// The record in the text of a remote configuration file, or nothing when the text cannot be
// taken, with `messages` saying why (each starts with `where`).
std::optional<GameConfig> ParseGameConfig(const std::string& text, const std::string& where,
                                          std::vector<std::string>& messages);

// ---- interstitials ----
struct AdEvent {
    enum class Kind { Opportunity, Shown, Closed };
    Kind kind;
    std::string place;
    double time;
};
void ReportInterstitialOpportunity(const std::string& place);
// Shows the placeholder at `place`; `onClose` (may be empty) runs from Update once it has closed.
void ShowInterstitial(const std::string& place, std::function<void()> onClose);
bool InterstitialShowing();
// Closes a placeholder whose time is up, on the caller's thread; the game calls it every frame.
void Update();
// The most recent interstitial events, oldest first.
std::vector<AdEvent> AdEvents();

// ---- analytics ----
struct AnalyticsEvent {
    std::string event;  // "level_started" or "level_completed"
    int32_t level;
    int32_t score;  // level_completed only
};
void ReportLevelStarted(int32_t level);
void ReportLevelCompleted(int32_t level, int32_t score);
// The most recent reports, oldest first.
std::vector<AnalyticsEvent> AnalyticsEvents();

// Back to the state before Start, with default host settings and no message handler (tests
// start each case here).
void Reset();

}  // namespace sdk
