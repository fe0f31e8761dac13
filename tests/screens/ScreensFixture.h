#pragma once
// The shipped game from its start-up scene with a data folder of the test's own, stepped frame by
// frame, with helpers to reach its screens and to touch the screen.
#include <string>

#include "content/Build.h"
#include "content/LevelScene.h"
#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameSequence.h"
#include "presentation/UI/GameUI.h"
#include "presentation/UI/Screens.h"
#include "services/SceneService.h"
#include "services/ServicesFixture.h"

namespace screenstest {

class ScreensTest : public servicestest::ServicesTest {
public:
    // Level set-ups seen since the run began, and the level of each.
    struct SetUps {
        std::vector<int32_t> levels;
        void Init() { levels.push_back(Services::Game() ? Services::Game()->Level() : -1); }
        SetUps() { ServicesEvents::OnInit += engine::Bind(this, &SetUps::Init); }
        ~SetUps() { ServicesEvents::OnInit -= engine::Bind(this, &SetUps::Init); }
    };

    // These checks count blocks and bar slots on three small all-pairs levels, not on the shipped
    // list, which changes as levels are added; a test may still choose its own folder.
    void SetUp() override {
        ServicesTest::SetUp();
        content::SetLevelsFolder(std::string(TETHER_SOURCE_DIR) + "/tests/fixtures/classic");
    }
    void TearDown() override {
        content::SetLevelsFolder(std::filesystem::path(TETHER_CONTENT_DIR) / "levels");
        ServicesTest::TearDown();
    }

    // The game as shipped, its SDK ready at once.
    static void RegisterShippedGame() {
        sdk::HostSettings host;
        host.InitDelaySeconds = 0;
        host.Clock = [] { return engine::Time::PreciseRealtime(); };
        sdk::Configure(host);
        content::RegisterGameBuild();
    }

    // True once `count` levels have been set up, no switch runs and the board stands.
    static bool LevelReady(const SetUps& setUps, size_t count) {
        const auto* scenes = dynamic_cast<SceneService*>(Services::Scene());
        const GameSequence* sequence = GameSequence::Instance.Get();
        return setUps.levels.size() >= count && scenes && !scenes->IsSwitching() && sequence &&
               !sequence->Blocks().empty();
    }

    // Boots the game and plays frames until its first level is ready.
    void StartGame() {
        RegisterShippedGame();
        engine::SceneManager::Get().Boot(0);
        FramesUntil([this] { return LevelReady(setUps, 1); });
        ASSERT_TRUE(LevelReady(setUps, 1)) << "the first level never became ready";
        Frames(5);
    }

    template <class T>
    static T* Screen() {
        IUIController* ui = Services::UI();
        return ui ? ui->Get<T>() : nullptr;
    }
    static bool Shown(const BaseUI* screen) { return screen && screen->Object().IsActiveInHierarchy(); }

    // The centre of a control on the screen, in pixels.
    static engine::Vec2 CentreOf(const engine::Component* control) {
        const engine::RectTransform* rect = engine::RectTransform::Of(control->Object());
        return rect ? rect->WorldRect().Center() : engine::Vec2(-1, -1);
    }

    // A finger down at `from`, moved to `to` over `steps` frames, then lifted.
    static void Swipe(engine::Vec2 from, engine::Vec2 to, int steps, int finger = 0) {
        engine::Input::QueueTouch(finger, engine::TouchPhase::Began, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::QueueTouch(finger, engine::TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
            Frames(1);
        }
        engine::Input::QueueTouch(finger, engine::TouchPhase::Ended, to);
        Frames(1);
    }
    static void Tap(engine::Vec2 at) { Swipe(at, at, 1); }

    SetUps setUps;
};

}  // namespace screenstest
