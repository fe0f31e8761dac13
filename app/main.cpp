// Tether: command line, then a window or a headless run of the game from its start-up scene.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeapPolicy.h"
#include "app/MemoryReport.h"
#include "app/StartupTrace.h"
#include "content/Build.h"
#include "content/LevelScene.h"
#include "content/demo/DemoScene.h"
#include "content/demo/NavDemoScene.h"
#include "content/meshes/Palette.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/GORegistry/GORegistry.h"
#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "core/Startup/EngineConstants.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Runner.h"
#include "engine/app/Script.h"
#include "engine/app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemLanguage.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "lib/Localisation/LanguageType.h"
#include "platform/data/DataFolder.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/Sdk.h"
#include "presentation/Audio/AudioService.h"
#include "presentation/Debug.h"
#include "services/GameService.h"
#include "services/GameStorage.h"
#include "services/Storages/Storages.h"
#include "services/VeltoApp.h"

namespace {

const std::vector<engine::FlagSpec> kFlags = {
    {"app-key", "KEY", "the SDK application key (seven lower-case letters)"},
    {"sdk-delay", "SECONDS", "how long the SDK takes to initialise (default 0 headless, else 0.5)"},
    {"data-dir", "DIR", "where progress is saved (default $XDG_DATA_HOME/tether or ~/.local/share/tether)"},
    {"remote-config", "FILE", "the SDK's remote configuration (default remote-config.json in the data folder)"},
    {"start-level", "K", "open level scene K (from 1) first, as a developer starting from a level"},
    {"until-level", "N", "stop once level number N has been set up"},
    {"save-loop", "N", "advance and save the progress N times, then exit (crash-safety checks)"},
    {"levels", "DIR", "read the level list and the level files from DIR (default the shipped content/levels)"},
    {"auto-win", "SECONDS", "win each level SECONDS after it is set up and take the next button (soak runs)"},
    {"level-scripts", "DIR", "play each level with the touches of DIR/<level file's name> (a --script timeline "
                             "from the level's set-up) and take the next button (soak runs)"},
    {"language", "NAME", "play in this language for one run (English, French, Japanese, Korean, ChineseSimplified, "
                         "ChineseTraditional, German, Portuguese, Spanish, Turkish, Russian, Italian, Ukrainian) "
                         "instead of the desktop's"},
    {"sound-log", "FILE", "write every sound started during the run to FILE, one JSON line each"},
    {"page-script", "FILE", "scripted input as --script, handed over by the web page from its address: a bad one is "
                            "reported and the game plays on without it"},
    {"palette", "NAME", "the pairs' colours: default, or colorblind (apart for red-green and blue-yellow colour "
                        "blindness)"},
};
const std::vector<engine::FlagSpec> kSwitches = {
    {"until-startup", "", "stop once the start-up has asked for the player's level"},
    {"demo", "NAME", "show a demo instead of the game: the board's look (blocks, links, items, markers), or \"nav\" for "
                     "bots walking a floor with boxes around each other",
     true},
    {"mute", "", "start with every sound muted (M or the game screen's sound button turns it back on)"},
    {"debug", "", "turn the debug tools on for this run: the on-screen console, the level list and the performance "
                  "panel (and no interstitials), as IsDebug in GameConfig.json does for every run"},
    {"trace-registry", "", "log every change of the object registry: registrations, removals and the clearing at "
                           "each scene unload"},
};

// A whole number from `lo` to `hi`, or nothing (with a message naming the flag) when the value is
// not one.
std::optional<long> WholeNumber(const engine::RunOptions& options, const char* flag, long lo, long hi) {
    auto value = options.Value(flag);
    if (!value) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str() || *end || errno == ERANGE || n < lo || n > hi) {
        std::fprintf(stderr, "tether: --%s: expected a whole number from %ld to %ld, got \"%s\"; ignored\n", flag, lo,
                     hi, value->c_str());
        return std::nullopt;
    }
    return n;
}

// Logs each level as it is set up, so that a run's log shows where the player got to.
struct ProgressTrace {
    int setUps = 0;
    int32_t lastLevel = 0;
    void LevelSetUp() {
        ++setUps;
        lastLevel = Services::Game() ? Services::Game()->Level() : 0;
        const engine::Scene* active = engine::SceneManager::Get().ActiveScene();
        Debug::LogFormat("Progress trace: level {0} set up in scene {1} \"{2}\" (frame {3})", lastLevel,
                         active ? active->BuildIndex() : -1, active ? active->Name() : std::string("none"),
                         engine::Time::FrameCount());
    }
};

// Plays level after level without a player, for soak runs: each level is won a while after it
// is set up, and the victory screen's next button is taken as long again after that.
struct AutoWinner {
    int afterFrames = 0;
    int seenSetUps = 0;
    int setUpAt = -1;
    int wonAt = -1;
    void AfterFrame(const ProgressTrace& progress) {
        const int frame = engine::Time::FrameCount();
        if (progress.setUps != seenSetUps) {
            seenSetUps = progress.setUps;
            setUpAt = frame;
            wonAt = -1;
        }
        if (setUpAt < 0) return;
        if (wonAt < 0 && frame - setUpAt >= afterFrames) {
            if (IGameService* game = Services::Game()) {
                Debug::LogFormat("Auto-win: level {0}", progress.lastLevel);
                game->Victory();
            }
            wonAt = frame;
        } else if (wonAt >= 0 && frame - wonAt == afterFrames) {
            if (auto* game = dynamic_cast<GameService*>(Services::Game())) game->OnNextButton();
        }
    }
};

// Plays each level with its own touches, for soak runs: DIR/<level file's name> is a `--script`
// timeline whose frame 1 is the frame after the level is set up (`tether-levels script` writes
// one from the level's winning moves). The victory or defeat screen's next button is taken a
// second after the end. A level its touches leave unwon (or without a timeline) is won for it ten
// seconds after its last touch (long blocks' rushes and the victory's own pause come first), with
// a warning naming it, so that the run goes on and its log tells which level did not play as
// recorded.
struct LevelScripts {
    std::filesystem::path folder;
    int waitFrames = 60;  // a second: before the next button, and after the last touch
    int seenSetUps = 0;
    int setUpAt = -1;
    int endedAt = -1;
    bool ended = false;
    bool wonByTouches = false;
    bool scripted = false;
    std::string scene;
    engine::InputScript touches;

    void Attach() {
        ServicesEvents::OnVictory += engine::Bind(this, &LevelScripts::Won);
        ServicesEvents::OnDefeat += engine::Bind(this, &LevelScripts::Lost);
    }
    void Detach() {
        ServicesEvents::OnVictory -= engine::Bind(this, &LevelScripts::Won);
        ServicesEvents::OnDefeat -= engine::Bind(this, &LevelScripts::Lost);
    }
    void Won() {
        if (!ended && scripted) wonByTouches = true;
        ended = true;
    }
    void Lost() {
        if (!ended) Debug::LogWarning("Level scripts: the level was lost to its own touches");
        ended = true;
    }

    void AfterFrame(const ProgressTrace& progress) {
        const int frame = engine::Time::FrameCount();
        if (progress.setUps != seenSetUps) Begin(progress, frame);
        if (setUpAt < 0) return;
        if (ended) {
            if (endedAt < 0) {
                endedAt = frame;
                if (wonByTouches) Debug::LogFormat("Level scripts: level {0} won by its touches", progress.lastLevel);
            } else if (frame - endedAt == waitFrames) {
                if (auto* game = dynamic_cast<GameService*>(Services::Game())) game->OnNextButton();
            }
            return;
        }
        // Queued now, read by the next frame's input.
        const int next = frame + 1 - setUpAt;
        if (scripted) touches.Apply(next);
        if (next > (scripted ? touches.LastFrame() : 0) + 10 * waitFrames) {
            Debug::LogWarning("Level scripts: level " + std::to_string(progress.lastLevel) + " (" + scene +
                              (scripted ? ") was not won by its touches" : ") has no timeline") + "; won for it");
            ended = true;  // before the victory, whose event must not count it as won by touches
            if (IGameService* game = Services::Game()) game->Victory();
        }
    }

private:
    void Begin(const ProgressTrace& progress, int frame) {
        seenSetUps = progress.setUps;
        setUpAt = frame;
        endedAt = -1;
        ended = wonByTouches = false;
        const engine::Scene* active = engine::SceneManager::Get().ActiveScene();
        scene = active ? active->Name() : std::string("none");
        const std::filesystem::path file = folder / (scene + ".json");
        std::string error;
        touches = {};
        scripted = touches.Load(file.string(), error);
        if (!scripted) Debug::LogWarning("Level scripts: " + error);
    }
};

// The save path of a victory, N times over and nothing else: a crash-safety script kills this at
// random moments and checks that the file always reads back.
int SaveLoop(long saves) {
    using Tarvo::Storages::Storages;
    for (long i = 0; i < saves; ++i) {
        Storages::Get<GameStorage>().AdvanceLevel();
        if (!Storages::Save<GameStorage>()) return 1;
    }
    std::printf("saved %ld times; level %d\n", saves, Storages::Get<GameStorage>().Data.Level);
    return 0;
}

// The desktop language that the game maps onto `name` (a language of the game, in any case), so
// that a run chooses it exactly as a desktop set to it would.
std::optional<engine::SystemLanguage> LanguageAsSystemLanguage(const std::string& name) {
    using L = Tarvo::Localisation::LanguageType;
    using S = engine::SystemLanguage;
    const auto language = Tarvo::Localisation::ParseLanguageType(name);
    if (!language || *language == L::Unknown) return std::nullopt;
    switch (*language) {
        case L::English: return S::English;
        case L::French: return S::French;
        case L::Japanese: return S::Japanese;
        case L::Korean: return S::Korean;
        case L::ChineseSimplified: return S::ChineseSimplified;
        case L::ChineseTraditional: return S::ChineseTraditional;
        case L::German: return S::German;
        case L::Portuguese: return S::Portuguese;
        case L::Spanish: return S::Spanish;
        case L::Turkish: return S::Turkish;
        case L::Russian: return S::Russian;
        case L::Italian: return S::Italian;
        case L::Ukrainian: return S::Ukrainian;
        case L::Unknown: break;
    }
    return std::nullopt;
}

// Bad values are reported with the flag they came from; the run goes on with the default.
void ApplyGameFlags(const engine::RunOptions& options) {
    std::string error;
    if (auto key = options.Value("app-key"); key && !VeltoApp::SetApplicationKey(*key, error))
        std::fprintf(stderr, "tether: --app-key: %s; using the built-in key\n", error.c_str());

    sdk::HostSettings host;
    // A headless run of N frames must end the same way every time: the SDK is ready at once.
    host.InitDelaySeconds = options.headless ? 0.0 : 0.5;
    if (auto delay = options.Value("sdk-delay")) {
        char* end = nullptr;
        const double d = std::strtod(delay->c_str(), &end);
        if (end == delay->c_str() || *end || !std::isfinite(d) || d < 0 || d > 3600)
            std::fprintf(stderr, "tether: --sdk-delay: expected seconds from 0 to 3600, got \"%s\"; using %.2f\n",
                         delay->c_str(), host.InitDelaySeconds);
        else
            host.InitDelaySeconds = d;
    }
    // The engine's real clock: in a headless run it advances by the fixed frame time, so the SDK
    // finishes in the same frame on every run.
    host.Clock = [] { return engine::Time::PreciseRealtime(); };
    if (auto remote = options.Value("remote-config")) {
        std::error_code ec;
        if (!std::filesystem::exists(*remote, ec))
            std::fprintf(stderr, "tether: --remote-config: no file \"%s\"; nothing is set remotely\n", remote->c_str());
        host.RemoteConfigPath = *remote;
    }
    sdk::Configure(std::move(host));
    haptics::SetClock([] { return engine::Time::PreciseRealtime(); });
}

// What the run played, for checking a headless run's sound without hardware.
bool WriteSoundLog(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "tether: --sound-log: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    for (const engine::AudioPlay& p : engine::Audio::Played()) {
        nlohmann::json line = {{"clip", p.clip},       {"source", p.source}, {"group", p.group},
                               {"volume", p.volume},   {"loop", p.loop},     {"oneShot", p.oneShot},
                               {"muted", p.muted},     {"time", p.time}};
        std::fprintf(f, "%s\n", line.dump().c_str());
    }
    const bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "tether: --sound-log: cannot write \"%s\"\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    app::KeepFreedHeapForNextFrame();
    engine::RunOptions options;
    std::string error;
    if (!engine::ParseCommandLine(argc, argv, kFlags, kSwitches, options, error)) {
        std::fprintf(stderr, "tether: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::UsageText("tether", kFlags, kSwitches).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tether %s\n", TETHER_VERSION);
        return 0;
    }
    // Before any thread starts: it sets the environment the window's libraries read.
    if (!options.headless) engine::PrepareWindowEnvironment();
    engine::Random::InitState(options.seed);
    engine::Screen::SetSize(options.width, options.height);
    engine::InputScript script;
    if (!options.script.empty() && !script.Load(options.script, error)) {
        std::fprintf(stderr, "tether: %s\n", error.c_str());
        return 2;
    }
    // A page's visitor typed that address: the game starts all the same.
    if (auto page = options.Value("page-script"); page && options.script.empty()) {
        if (script.Load(*page, error)) options.script = *page;
        else std::fprintf(stderr, "tether: the script in the page address: %s; playing without it\n", error.c_str());
    }
    // An empty name (an unset variable in a script) would put the progress in whatever folder the
    // game was started from.
    if (auto dir = options.Value("data-dir"); dir && dir->empty()) {
        std::fprintf(stderr, "tether: --data-dir: expected a folder, got an empty name\n");
        return 2;
    }
    platform::SetDataFolder(options.Value("data-dir") ? std::filesystem::path(*options.Value("data-dir"))
                                                      : platform::DefaultDataFolder());
    if (std::string message; platform::LockDataFolder(message) != platform::FolderLock::Held)
        Debug::LogWarning(message);
    if (auto saves = WholeNumber(options, "save-loop", 0, 100000000)) return SaveLoop(*saves);
    ApplyGameFlags(options);
    if (auto language = options.Value("language")) {
        if (auto system = LanguageAsSystemLanguage(*language)) engine::SetSystemLanguageOverride(*system);
        else
            std::fprintf(stderr, "tether: --language: \"%s\" is not one of the game's languages; using the desktop's\n",
                         language->c_str());
    }
    AudioService::StartMuted = options.Has("mute");
    Tarvo::Utils::GORegistry::DebugLog = options.Has("trace-registry");

    if (auto palette = options.Value("palette"); palette && !content::meshes::SetPalette(*palette)) {
        std::string names;
        for (const std::string& n : content::meshes::PaletteNames()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "tether: --palette: \"%s\" is not one of the palettes (%s); using %s\n",
                     palette->c_str(), names.c_str(), content::meshes::PaletteName().c_str());
    }

    app::StartupTrace trace;
    trace.Attach();
    ProgressTrace progress;
    ServicesEvents::OnInit += engine::Bind(&progress, &ProgressTrace::LevelSetUp);
    const auto untilLevel = WholeNumber(options, "until-level", 1, std::numeric_limits<int32_t>::max());

    // The game's build list and its first scenes: in a window run this goes on while the window
    // opens (see RunGame), so nothing below reads the game until the first frame.
    const auto setUp = [&options] {
        // A level set of one's own (a fixture, a level being made) in place of the shipped one.
        if (auto levels = options.Value("levels")) content::SetLevelsFolder(*levels);
        content::RegisterGameBuild();
        // The shipped configuration keeps the debug tools off; a tester turns them on for one run.
        if (options.Has("debug"))
            if (auto* config = Tarvo::Configs::Configs::Get<GameConfig>()) config->IsDebug = true;

        int first = EngineConstants::BOOTSTRAP_LEVEL_INDEX;
        const int levelScenes =
            engine::SceneManager::Get().SceneCountInBuild() - EngineConstants::START_LEVEL_INDEX;
        if (options.Value("start-level")) {
            if (levelScenes <= 0)
                std::fprintf(stderr, "tether: --start-level: the build has no level scene; starting normally\n");
            else if (auto k = WholeNumber(options, "start-level", 1, levelScenes))
                first = EngineConstants::START_LEVEL_INDEX + static_cast<int>(*k) - 1;
        }
        if (options.Has("demo")) {
            const std::string demo = options.Value("demo").value_or("board");
            if (demo == "nav") content::demo::BootNav();
            else {
                if (demo != "board")
                    std::fprintf(stderr, "tether: --demo: \"%s\" is not a demo (board, nav); showing the board\n",
                                 demo.c_str());
                content::demo::Boot();
            }
        }
        else engine::SceneManager::Get().Boot(first);
    };

    std::optional<AutoWinner> autoWinner;
    if (auto seconds = WholeNumber(options, "auto-win", 1, 3600)) {
        autoWinner.emplace();
        autoWinner->afterFrames =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(*seconds) / options.frameTime)));
    }
    std::optional<LevelScripts> levelScripts;
    if (auto dir = options.Value("level-scripts")) {
        levelScripts.emplace();
        levelScripts->folder = *dir;
        levelScripts->waitFrames = std::max(1, static_cast<int>(std::lround(1.0 / options.frameTime)));
        levelScripts->Attach();
    }
    const bool untilStartup = options.Has("until-startup");
    int framesRun = 0;
    const int status = engine::RunGame(options, options.script.empty() ? nullptr : &script, [&] {
        trace.AfterFrame();
        if (options.frames > 0 && ++framesRun == options.frames) app::LogMemory();
        if (autoWinner) autoWinner->AfterFrame(progress);
        if (levelScripts) levelScripts->AfterFrame(progress);
        if (untilLevel && progress.setUps > 0 && progress.lastLevel == *untilLevel) return true;
        return untilStartup && trace.Finished();
    }, setUp);
    ServicesEvents::OnInit -= engine::Bind(&progress, &ProgressTrace::LevelSetUp);
    if (levelScripts) levelScripts->Detach();
    const bool soundLogged = !options.Value("sound-log") || WriteSoundLog(*options.Value("sound-log"));
    engine::ResetEngine();
    return status != 0 ? status : soundLogged ? 0 : 1;
}
