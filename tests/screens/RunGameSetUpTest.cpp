// The game's set-up handed to RunGame, as main hands it: in a window run it goes on beside the
// window opening. Under ctest no display is shown (the runs go headless); run the window cases
// with
//   xvfb-run -a env SDL_VIDEODRIVER=x11 build/<dir>/tests/test_screens --gtest_filter='RunGameSetUp*'
#include <stdexcept>
#include <string>

#include "ScreensFixture.h"
#include "engine/app/Runner.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

using screenstest::ScreensTest;

class RunGameSetUpTest : public ScreensTest {};

TEST_F(RunGameSetUpTest, TheSetUpRunsOnceBeforeTheFirstFrameAndWhatItThrowsComesOutOfTheRun) {
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "in a window");
        engine::RunOptions options;
        options.headless = headless;
        options.frames = 3;
        options.width = 540;
        options.height = 960;
        engine::Screen::SetSize(options.width, options.height);

        int setUps = 0, frames = 0;
        bool bootedBeforeFrameOne = false;
        const int status = engine::RunGame(
            options, nullptr,
            [&] {
                if (++frames == 1) bootedBeforeFrameOne = engine::SceneManager::Get().ActiveScene() != nullptr;
                return false;
            },
            [&] {
                ++setUps;
                EXPECT_EQ(frames, 0);
                RegisterShippedGame();
                engine::SceneManager::Get().Boot(0);
            });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(setUps, 1);
        EXPECT_EQ(frames, 3);
        EXPECT_TRUE(bootedBeforeFrameOne) << "the first frame ran before the set-up had booted the game";
        NewProcess();

        // A set-up that fails stops the run before its first frame, with its own error.
        frames = 0;
        try {
            engine::RunGame(
                options, nullptr, [&] { return ++frames > 0; },
                [] { throw std::runtime_error("the level list cannot be read"); });
            ADD_FAILURE() << "the set-up's error did not come out of the run";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "the level list cannot be read");
        }
        EXPECT_EQ(frames, 0);
        NewProcess();
    }
}

}  // namespace
