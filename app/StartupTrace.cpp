/*
 * Turns start-up progress into log lines from two sides: a scene-loaded subscription that reports
 * as events arrive, and a per-frame poll that compares the start-up component's current stage with
 * the last one reported. The poll keeps its own progress, so each milestone is logged once however
 * many frames follow. Launch time comes from the system's process record rather than the engine's
 * clock, so it also covers the time before the engine ran.
 */
#include "app/StartupTrace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Services/Services.h"
#include "core/Startup/Bootstrap.h"
#include "core/Startup/EngineConstants.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/Debug.h"

namespace app {

namespace {

// Milliseconds since the system started this process (to the clock tick, 10 ms here), or -1
// where the system does not say.
double MillisecondsSinceLaunch() {
#if defined(__linux__)
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char line[1024] = {};
    // One byte is held back so that the terminator written at index n stays inside the buffer.
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    // The name in parentheses may hold spaces: fields are counted from the last ')'.
    const char* p = std::strrchr(line, ')');
    if (!p) return -1;
    unsigned long long start = 0;
    // The last ')' ends field 2, so each space after it opens the next field; field 22 is the
    // start time, in clock ticks since boot.
    int field = 2;
    for (const char* q = p + 1; *q && field < 22; ++q)
        if (*q == ' ') {
            ++field;
            if (field == 22) start = std::strtoull(q + 1, nullptr, 10);
        }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    // The start time counts from boot, suspended time included, so it must be compared with this
    // clock. At 100 ticks a second, a start of 12345 is 123.45 s; a reading of 123.95 s gives 500
    // ms.
    if (field != 22 || ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                         static_cast<double>(start) / static_cast<double>(ticks);
    return since >= 0 ? since * 1000 : -1;
#else
    return -1;
#endif
}

void SceneLoaded(engine::Scene* scene) {
    Debug::LogFormat("Start-up trace: scene {0} \"{1}\" loaded at frame {2}", scene->BuildIndex(),
                     scene->Name(), engine::Time::FrameCount());
}

}  // namespace

void StartupTrace::Attach() { engine::SceneManager::Get().SceneLoaded += engine::Delegate<engine::Scene*>(SceneLoaded); }

void StartupTrace::AfterFrame() {
    if (!firstFrameLogged_) {
        // Set before measuring, so a system that gives no launch time is asked only once.
        firstFrameLogged_ = true;
        if (const double ms = MillisecondsSinceLaunch(); ms >= 0)
            Debug::LogFormat("Start-up trace: first frame shown {0:0} ms after launch", ms);
    }
    auto* boot = dynamic_cast<Bootstrap*>(Services::Boot());
    if (!boot) return;
    const int frame = engine::Time::FrameCount();
    const float time = engine::Time::TimeSinceStart();
    if (const Tarvo::Remote::IRemoteService* remote = Services::Remote(); remote && remote->Inited() && !remoteReady_) {
        remoteReady_ = true;
        Debug::LogFormat("Start-up trace: remote configuration ready (frame {0}, {1:0.000} s)", frame, time);
    }
    // Several steps can pass within one frame: each is reported, in order.
    const int reached = static_cast<int>(boot->CurrentStage());
    // Catches up one stage at a time from the last reported; steps passed within one frame share
    // its frame number and time.
    while (stage_ < reached) {
        ++stage_;
        switch (static_cast<Bootstrap::Stage>(stage_)) {
            case Bootstrap::Stage::Created: break;
            case Bootstrap::Stage::LoadingSplash:
                Debug::LogFormat("Start-up trace: loading the splash (frame {0})", frame);
                break;
            case Bootstrap::Stage::WaitingSecond:
                Debug::LogFormat("Start-up trace: splash shown, waiting 1 second of game time (frame {0}, {1:0.000} s)",
                                 frame, time);
                break;
            case Bootstrap::Stage::WaitingRemote:
                Debug::LogFormat("Start-up trace: waiting for the remote configuration (frame {0}, {1:0.000} s)",
                                 frame, time);
                break;
            case Bootstrap::Stage::LevelLoadStarted: {
                const ISceneService* scenes = Services::Scene();
                // Scenes before the first level's index are not levels; a missing scene service
                // counts as none.
                const int levels = scenes ? scenes->Count() - EngineConstants::START_LEVEL_INDEX : 0;
                if (levels > 0)
                    Debug::LogFormat("Start-up trace: loading the player's level (frame {0}, {1:0.000} s)", frame,
                                     time);
                else
                    Debug::LogFormat(
                        "Start-up trace: no level scene in the build, staying on the splash (frame {0}, {1:0.000} s)",
                        frame, time);
                // Set with or without a level to load, so a run waiting on Finished() ends either
                // way.
                finished_ = true;
                break;
            }
        }
    }
}

}  // namespace app
