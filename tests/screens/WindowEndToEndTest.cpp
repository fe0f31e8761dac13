// The game in its real window (under Xvfb, or through the offscreen GL context where no display
// exists): a level is won, the victory screen's next button is tapped, and the next level loads;
// screenshots before and after are written for a look. Run it in a window with
//   xvfb-run -a env SDL_VIDEODRIVER=x11 build/<dir>/tests/test_screens --gtest_filter='Window*'
// The pictures land in <build>/screens/.
#include <stb/stb_image.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/app/Runner.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "gameplay/BlockBase.h"
#include "presentation/InputService.h"
#include "presentation/UI/LevelTextUI.h"

namespace {

using screenstest::ScreensTest;
namespace fs = std::filesystem;
using engine::Vec2;

fs::path ShotFolder() { return fs::path(TETHER_BINARY_DIR) / "screens"; }

// A timeline of steps, each run after a frame until it answers true.
struct Timeline {
    std::vector<std::function<bool()>> steps;
    size_t at = 0;
    int frame = 0;
    int waitUntil = 0;
    // Whether the run is over (every step done).
    bool AfterFrame() {
        ++frame;
        if (frame < waitUntil) return false;
        while (at < steps.size() && frame >= waitUntil) {
            if (!steps[at]()) return false;
            ++at;
        }
        return at >= steps.size();
    }
    void Wait(int frames) { waitUntil = frame + frames; }
};

// A screenshot as read back from its file (rows from the top).
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Read(const fs::path& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &width, &height, &n, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        stbi_image_free(data);
        return true;
    }
    // The pixel under a screen point (pixels from the bottom-left corner of the screen).
    engine::Color At(Vec2 screen) const {
        const int x = static_cast<int>(screen.x * static_cast<float>(width) / static_cast<float>(engine::Screen::Width()));
        const int y = height - 1 -
                      static_cast<int>(screen.y * static_cast<float>(height) / static_cast<float>(engine::Screen::Height()));
        if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::Clear();
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

class WindowEndToEndTest : public ScreensTest {};

TEST_F(WindowEndToEndTest, TheVictoryScreensNextButtonLoadsTheNextLevel) {
    fs::create_directories(ShotFolder());
    const fs::path before = ShotFolder() / "victory-before-next.png";
    const fs::path after = ShotFolder() / "next-level-after.png";
    const fs::path playing = ShotFolder() / "level-1-playing.png";
    for (const fs::path& p : {before, after, playing}) fs::remove(p);

    engine::RunOptions options;
    options.width = 540;
    options.height = 960;
    options.frames = 3000;
    engine::Screen::SetSize(options.width, options.height);
    RegisterShippedGame();
    engine::SceneManager::Get().Boot(0);

    Vec2 nextAt{-1, -1};
    Vec2 faceAt{-1, -1};
    Vec2 blockAt{-1, -1};
    Vec2 blockBefore{0, 0};
    bool pressedDuringButtonSwipe = false;
    Timeline run;
    auto& steps = run.steps;
    steps.push_back([&] { return LevelReady(setUps, 1); });
    steps.push_back([&] {
        run.Wait(30);
        return true;
    });
    steps.push_back([&] { return engine::RequestScreenshot(playing.string()); });

    // A finger that lands on the restart button and slides onto a block drags nothing.
    int swipeFrame = 0;
    steps.push_back([&] {
        const BlockBase* block = GameSequence::Instance->Blocks().front().Get();
        blockBefore = block->Position();
        blockAt = engine::Vec2(engine::Camera::Main()->WorldToScreenPoint(engine::Vec3(block->Position(), 0)));
        engine::Input::QueueTouch(0, engine::TouchPhase::Began, CentreOf(Screen<GameUI>()->RestartButton.Get()));
        return true;
    });
    steps.push_back([&] {
        const Vec2 from = CentreOf(Screen<GameUI>()->RestartButton.Get());
        pressedDuringButtonSwipe = pressedDuringButtonSwipe || Services::Input()->IsPressed();
        if (++swipeFrame <= 20) {
            engine::Input::QueueTouch(0, engine::TouchPhase::Moved, from + (blockAt - from) * (float(swipeFrame) / 20.0f));
            return false;
        }
        engine::Input::QueueTouch(0, engine::TouchPhase::Ended, blockAt);
        run.Wait(40);
        return true;
    });
    steps.push_back([&] {
        EXPECT_FALSE(pressedDuringButtonSwipe) << "a press that began on the restart button reached the board";
        EXPECT_LT(glm::distance(GameSequence::Instance->Blocks().front()->Position(), blockBefore), 0.01f);
        EXPECT_EQ(setUps.levels.size(), 1u) << "the swipe left the button: no restart";
        // The board is cleared as the play controller does it when the last pair merges.
        Services::Game()->Victory();
        run.Wait(90);
        return true;
    });
    steps.push_back([&] {
        EXPECT_TRUE(Shown(Screen<VictoryUI>()));
        nextAt = CentreOf(Screen<VictoryUI>()->NextButton.Get());
        const engine::UiRect rect = engine::RectTransform::Of(Screen<VictoryUI>()->NextButton->Object())->WorldRect();
        // On the button's face, clear of its label and icon.
        faceAt = {rect.x + rect.width * 0.1f, rect.y + rect.height * 0.55f};
        return engine::RequestScreenshot(before.string());
    });
    steps.push_back([&] {
        run.Wait(3);
        return true;
    });
    steps.push_back([&] {
        engine::Input::QueueTouch(1, engine::TouchPhase::Began, nextAt);
        run.Wait(2);
        return true;
    });
    steps.push_back([&] {
        engine::Input::QueueTouch(1, engine::TouchPhase::Ended, nextAt);
        return true;
    });
    steps.push_back([&] { return LevelReady(setUps, 2); });
    steps.push_back([&] {
        run.Wait(40);
        return true;
    });
    steps.push_back([&] { return engine::RequestScreenshot(after.string()); });
    steps.push_back([&] {
        run.Wait(3);
        return true;
    });
    steps.push_back([] { return true; });  // once the picture has been written

    const int status = engine::RunGame(options, nullptr, [&] { return run.AfterFrame(); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(run.at, steps.size()) << "the run stopped at step " << run.at << " of " << steps.size();

    EXPECT_EQ(setUps.levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(engine::SceneManager::Get().ActiveScene()->Name(), "Level02");
    EXPECT_FALSE(Shown(Screen<VictoryUI>()));
    EXPECT_TRUE(Shown(Screen<GameUI>()));
    const engine::Text* label = Screen<GameUI>()->Object().GetComponentInChildren<LevelTextUI>()->_levelTextMesh.Get();
    EXPECT_EQ(label->GetText(), "LEVEL 2");

    Shot shotBefore, shotAfter;
    ASSERT_TRUE(shotBefore.Read(before)) << before;
    ASSERT_TRUE(shotAfter.Read(after)) << after;
    // The next button is green in the picture before and gone after.
    const engine::Color button = shotBefore.At(faceAt);
    EXPECT_GT(button.g, button.r + 0.2f) << "no green button under the tap";
    EXPECT_GT(button.g, button.b + 0.2f);
    const engine::Color later = shotAfter.At(faceAt);
    EXPECT_FALSE(later.g > later.r + 0.2f && later.g > later.b + 0.2f) << "the button is still there";
}

}  // namespace
