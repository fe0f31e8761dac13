// Tether: command line, then a window or a headless run of the game from its start-up scene.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/StartupTrace.h"
#include "content/Build.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Runner.h"
#include "engine/app/Script.h"
#include "engine/core/Screen.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "platform/sdk/Sdk.h"
#include "services/VeltoApp.h"

namespace {

const std::vector<engine::FlagSpec> kFlags = {
    {"app-key", "KEY", "the SDK application key (seven lower-case letters)"},
    {"sdk-delay", "SECONDS", "how long the SDK takes to initialise (default 0.5)"},
};
const std::vector<engine::FlagSpec> kSwitches = {
    {"until-startup", "", "stop once the start-up has asked for the player's level"},
};

// Bad values are reported with the flag they came from; the run goes on with the default.
void ApplyGameFlags(const engine::RunOptions& options) {
    std::string error;
    if (auto key = options.Value("app-key"); key && !VeltoApp::SetApplicationKey(*key, error))
        std::fprintf(stderr, "tether: --app-key: %s; using the built-in key\n", error.c_str());

    sdk::HostSettings host;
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
    sdk::Configure(std::move(host));
}

}  // namespace

int main(int argc, char** argv) {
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
    engine::Random::InitState(options.seed);
    engine::Screen::SetSize(options.width, options.height);
    engine::InputScript script;
    if (!options.script.empty() && !script.Load(options.script, error)) {
        std::fprintf(stderr, "tether: %s\n", error.c_str());
        return 2;
    }
    if (!options.headless) {
        std::fprintf(stderr, "tether: no window yet; running headless instead\n");
        if (options.frames < 0) options.frames = 300;
    }
    ApplyGameFlags(options);

    content::RegisterBuild();
    app::StartupTrace trace;
    trace.Attach();
    engine::SceneManager::Get().Boot(0);

    const bool untilStartup = options.Has("until-startup");
    engine::RunHeadless(options, options.script.empty() ? nullptr : &script, [&] {
        trace.AfterFrame();
        return untilStartup && trace.Finished();
    });
    engine::ResetEngine();
    return 0;
}
