// Tether: command line, then a window or a headless run.
#include <cstdio>
#include <string>

#include "engine/app/FrameLoop.h"
#include "engine/app/Runner.h"
#include "engine/app/Script.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

// A small scene that shows the engine running until the game's own scenes exist.
class Pulse : public engine::ComponentT<Pulse> {
protected:
    void OnStart() override { StartRoutine(Beat()); }

private:
    engine::Routine Beat() {
        for (int i = 1;; ++i) {
            co_await engine::Seconds(1);
            engine::log::Info("demo: beat " + std::to_string(i) + " at frame " +
                              std::to_string(engine::Time::FrameCount()));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::RunOptions options;
    std::string error;
    if (!engine::ParseCommandLine(argc, argv, {}, {}, options, error)) {
        std::fprintf(stderr, "tether: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::UsageText("tether", {}, {}).c_str(), stdout);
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
    engine::SceneManager::Get().AddToBuild({"Demo", [](engine::Scene&) {
                                                engine::CreateObject("Pulse")->AddComponent<Pulse>();
                                            }});
    engine::SceneManager::Get().Boot(0);
    engine::RunHeadless(options, options.script.empty() ? nullptr : &script);
    engine::ResetEngine();
    return 0;
}
