#include "app/StartupTrace.h"

#include "core/Services/Services.h"
#include "core/Startup/Bootstrap.h"
#include "core/Startup/EngineConstants.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "presentation/Debug.h"

namespace app {

namespace {

void SceneLoaded(engine::Scene* scene) {
    Debug::LogFormat("Start-up trace: scene {0} \"{1}\" loaded at frame {2}", scene->BuildIndex(),
                     scene->Name(), engine::Time::FrameCount());
}

}  // namespace

void StartupTrace::Attach() { engine::SceneManager::Get().SceneLoaded += engine::Delegate<engine::Scene*>(SceneLoaded); }

void StartupTrace::AfterFrame() {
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
                const int levels = scenes ? scenes->Count() - EngineConstants::START_LEVEL_INDEX : 0;
                if (levels > 0)
                    Debug::LogFormat("Start-up trace: loading the player's level (frame {0}, {1:0.000} s)", frame,
                                     time);
                else
                    Debug::LogFormat(
                        "Start-up trace: no level scene in the build, staying on the splash (frame {0}, {1:0.000} s)",
                        frame, time);
                finished_ = true;
                break;
            }
        }
    }
}

}  // namespace app
