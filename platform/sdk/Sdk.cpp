/*
 * Keeps the whole SDK in one static state. Start launches a single read of the configuration file,
 * and the caller's polling of IsInitialized collects the result and publishes it for
 * GetGameConfig. Interstitials wait in a list until Update finds their time is up and runs their
 * close callbacks. Ad and analytics events go into capped histories, analytics also to a file once
 * Start has settled the data folder. Only the reader's result crosses threads, and nothing locks,
 * so the public calls belong on one thread.
 */
#include "platform/sdk/Sdk.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <deque>
#include <thread>

#include "engine/io/File.h"
#include "engine/io/JsonDepth.h"
#include "platform/data/DataFolder.h"

namespace sdk {

namespace {

// Enough history for tests and an on-screen list; a long session must not grow without end.
constexpr size_t kKeptEvents = 4096;

struct ReadResult {
    GameConfig config;
    std::vector<std::string> messages;
};

struct PendingClose {
    std::string place;
    std::function<void()> onClose;
    double closesAt = 0;
};

struct State {
    HostSettings host;
    Settings settings;
    std::function<void(const std::string&)> onMessage;
    bool started = false;
    bool initialized = false;
    double startedAt = 0;
    std::filesystem::path dataFolder;
    std::thread reader;
    ReadResult read;  // written by the reader, read only after joining it
    GameConfig config;
    std::deque<AdEvent> ads;
    std::vector<PendingClose> showing;
    std::deque<AnalyticsEvent> analytics;

    // The process can end before IsInitialized has joined the reader. Destroying a joinable
    // std::thread terminates the program, and the reader writes into this object, so it must
    // finish first.
    ~State() {
        if (reader.joinable()) reader.join();
    }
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

void Say(const std::string& message) {
    if (S().onMessage) S().onMessage(message);
}

template <class T>
void Keep(std::deque<T>& list, T item) {
    list.push_back(std::move(item));
    while (list.size() > kKeptEvents) list.pop_front();
}

}  // namespace

std::optional<GameConfig> ParseGameConfig(const std::string& text, const std::string& where,
                                          std::vector<std::string>& messages) {
    // The record is one flat object.
    if (engine::JsonTooDeepAt(text, 64) != std::string_view::npos) {
        messages.push_back(where + ": nested far deeper than the record; nothing is set remotely");
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        messages.push_back(where + ": not JSON; nothing is set remotely");
        return std::nullopt;
    }
    if (!j.is_object()) {
        messages.push_back(where + ": expected an object with the string members RemoteConfigData and "
                                     "OrderOfLevels, got " + std::string(j.type_name()) +
                             "; nothing is set remotely");
        return std::nullopt;
    }
    GameConfig config;
    for (auto [name, field] : {std::pair{"RemoteConfigData", &config.RemoteConfigData},
                               std::pair{"OrderOfLevels", &config.OrderOfLevels}}) {
        auto it = j.find(name);
        // An absent member keeps its empty text, but one of the wrong type rejects the whole
        // record: {"OrderOfLevels":5} yields nothing, even beside a valid RemoteConfigData.
        if (it == j.end()) continue;
        if (!it->is_string()) {
            messages.push_back(where + ": member \"" + name + "\": expected a string (a JSON text), got " +
                                 std::string(it->type_name()) + "; nothing is set remotely");
            return std::nullopt;
        }
        *field = it->get<std::string>();
    }
    return config;
}

namespace {

// Runs on the SDK's thread: touches nothing but its arguments and its result.
ReadResult ReadGameConfig(const std::filesystem::path& path) {
    ReadResult r;
    std::string text, error;
    std::error_code ec;
    // A missing file is no error, so it gives the empty record without a message.
    if (!std::filesystem::exists(path, ec)) return r;  // nothing set remotely
    if (!engine::ReadFile(path, engine::FilePurpose::RemoteConfig, text, error)) {
        r.messages.push_back("sdk: cannot read the remote configuration: " + error + "; nothing is set remotely");
        return r;
    }
    if (auto config = ParseGameConfig(text, "sdk: remote configuration " + path.string(), r.messages))
        r.config = std::move(*config);
    return r;
}

void Analytics(AnalyticsEvent e) {
    State& s = S();
    // Built before Keep moves the event away. A completion becomes
    // {"event":"level_completed","level":3,"score":120}; a start carries no score.
    nlohmann::json line = {{"event", e.event}, {"level", e.level}};
    if (e.event == "level_completed") line["score"] = e.score;
    Keep(s.analytics, std::move(e));
    // Empty until Start sets it, so earlier reports stay in the in-memory history only.
    if (s.dataFolder.empty()) return;
    std::string error;
    if (!engine::AppendToFile(s.dataFolder / kAnalyticsFileName, line.dump() + "\n", error))
        Say("sdk: analytics: " + error);
}

}  // namespace

void Configure(HostSettings host) {
    // Non-finite values would break the comparisons made later: an infinite delay would never
    // elapse, and a NaN duration would make closesAt NaN, which no time reaches, so the
    // placeholder would stay up. Both fall back to 0, as negatives do.
    if (!std::isfinite(host.InitDelaySeconds) || host.InitDelaySeconds < 0) host.InitDelaySeconds = 0;
    if (!std::isfinite(host.InterstitialSeconds) || host.InterstitialSeconds < 0) host.InterstitialSeconds = 0;
    S().host = std::move(host);
}

const HostSettings& Host() { return S().host; }

void SetMessageHandler(std::function<void(const std::string&)> handler) { S().onMessage = std::move(handler); }

bool Start(const Settings& settings, std::string* error) {
    State& s = S();
    // The second call's settings are dropped and it still reports success; only Reset clears this
    // flag.
    if (s.started) return true;
    if (settings.ApplicationKey.empty()) {
        if (error) *error = "sdk: cannot start without an application key";
        return false;
    }
    s.settings = settings;
    s.started = true;
    s.initialized = false;
    s.startedAt = Now();
    s.dataFolder = s.host.DataFolder.empty() ? platform::DataFolder() : s.host.DataFolder;
    const std::filesystem::path path =
        s.host.RemoteConfigPath.empty() ? s.dataFolder / kRemoteConfigFileName : s.host.RemoteConfigPath;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; the file is in the page's memory, so reading it here
    // costs nothing. The flag still turns only after the delay, as on the desktop.
    s.read = ReadGameConfig(path);
#else
    // The path is copied because the thread may outlive this call, while the result is written
    // straight into the static state. Nobody else may touch s.read until the reader is joined.
    s.reader = std::thread([path, &out = s.read] { out = ReadGameConfig(path); });
#endif
    return true;
}

bool IsStarted() { return S().started; }

const std::string& ApplicationKey() { return S().settings.ApplicationKey; }

bool IsInitialized() {
    State& s = S();
    if (!s.started) return false;
    if (s.initialized) return true;
    // With a start at 10.0 and a delay of 0.5, polls before 10.5 return false, even if the file
    // has already been read.
    if (Now() - s.startedAt < s.host.InitDelaySeconds) return false;
    // The read is of one small regular file (larger ones and non-files are refused unopened), so
    // waiting for it here is short, and it makes the flag turn at the same poll on every run.
    if (s.reader.joinable()) s.reader.join();
    s.config = std::move(s.read.config);
    // Set before the messages go out, so that a handler asking IsInitialized or GetGameConfig
    // already sees the finished state and does not enter this block again.
    s.initialized = true;
    for (const std::string& m : s.read.messages) Say(m);
    s.read = {};
    return true;
}

GameConfig GetGameConfig() { return S().initialized ? S().config : GameConfig{}; }

void ReportInterstitialOpportunity(const std::string& place) {
    Keep(S().ads, AdEvent{AdEvent::Kind::Opportunity, place, Now()});
}

// Several placeholders may be up at once, each with its own closing time fixed here. Even with a
// duration of 0 it stays showing until the next Update, so onClose does not run inside this call.
void ShowInterstitial(const std::string& place, std::function<void()> onClose) {
    State& s = S();
    const double now = Now();
    Keep(s.ads, AdEvent{AdEvent::Kind::Shown, place, now});
    s.showing.push_back({place, std::move(onClose), now + s.host.InterstitialSeconds});
}

bool InterstitialShowing() { return !S().showing.empty(); }

void Update() {
    State& s = S();
    if (s.showing.empty()) return;
    const double now = Now();
    // Callbacks may show the next one: collect first, then call.
    std::vector<PendingClose> closing;
    // Expired entries leave the list before any callback runs, since a callback's ShowInterstitial
    // would push to the list and invalidate the iterator. It also means InterstitialShowing no
    // longer counts them when onClose asks.
    for (auto it = s.showing.begin(); it != s.showing.end();) {
        if (now >= it->closesAt) {
            closing.push_back(std::move(*it));
            it = s.showing.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingClose& c : closing) {
        // The closing is recorded first, so an interstitial shown by the callback appears after it
        // in the history.
        Keep(s.ads, AdEvent{AdEvent::Kind::Closed, c.place, now});
        if (c.onClose) c.onClose();
    }
}

std::vector<AdEvent> AdEvents() { return {S().ads.begin(), S().ads.end()}; }

void ReportLevelStarted(int32_t level) { Analytics({"level_started", level, 0}); }

void ReportLevelCompleted(int32_t level, int32_t score) { Analytics({"level_completed", level, score}); }

std::vector<AnalyticsEvent> AnalyticsEvents() { return {S().analytics.begin(), S().analytics.end()}; }

// The reader is joined before anything is cleared, because it could otherwise write its result
// into the fresh state, and a later Start would assign over a running thread. Placeholders still
// showing are dropped without their onClose being called.
void Reset() {
    State& s = S();
    if (s.reader.joinable()) s.reader.join();
    s.host = HostSettings{};
    s.settings = Settings{};
    s.onMessage = nullptr;
    s.started = false;
    s.initialized = false;
    s.startedAt = 0;
    s.dataFolder.clear();
    s.read = {};
    s.config = {};
    s.ads.clear();
    s.showing.clear();
    s.analytics.clear();
}

}  // namespace sdk
