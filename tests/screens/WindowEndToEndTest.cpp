// The game in its real window (under Xvfb, or through the offscreen GL context where no display
// exists): the first level is won by dragging blocks with the mouse, the victory screen's next
// button is clicked, and the next level loads; screenshots along the way are written for a look.
// Run it in a window with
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
#include "presentation/UI/LevelTextUI.h"

namespace {

using screenstest::ScreensTest;
namespace fs = std::filesystem;
using engine::Vec2;

fs::path ShotFolder() { return fs::path(TETHER_BINARY_DIR) / "screens"; }

// What the run does after each frame: steps in order, each called once per frame until it
// answers true; a step may ask for some frames to pass before the next one starts.
struct Timeline {
    std::vector<std::function<bool()>> steps;
    size_t at = 0;
    int frame = 0;
    int waitUntil = 0;

    bool AfterFrame() {
        ++frame;
        while (at < steps.size() && frame >= waitUntil) {
            if (!steps[at]()) return false;
            ++at;
        }
        return at >= steps.size() && frame >= waitUntil;
    }
    void Then(std::function<bool()> step) { steps.push_back(std::move(step)); }
    void Pause(int frames) {
        steps.push_back([this, frames] {
            waitUntil = frame + frames;
            return true;
        });
    }
    void Shot(const fs::path& path) {
        steps.push_back([path] { return engine::RequestScreenshot(path.string()); });
        Pause(2);  // written after the next frame
    }
    // The mouse pressed at `from()`, dragged to `to()` over `frames`, held there for `hold` more,
    // released. `during` runs in every frame of the drag.
    void MouseDrag(std::function<Vec2()> from, std::function<Vec2()> to, int frames, std::function<void()> during = {},
                   int hold = 0) {
        auto start = std::make_shared<Vec2>(), end = std::make_shared<Vec2>();
        auto n = std::make_shared<int>(0);
        steps.push_back([=] {
            *start = from();
            *end = to();
            engine::Input::QueueMouseMove(*start);
            engine::Input::QueueMouseButton(0, true, *start);
            return true;
        });
        steps.push_back([=] {
            if (during) during();
            if (++*n <= frames + hold) {
                const float t = std::min(1.0f, static_cast<float>(*n) / static_cast<float>(frames));
                engine::Input::QueueMouseMove(*start + (*end - *start) * t);
                return false;
            }
            engine::Input::QueueMouseButton(0, false, *end);
            return true;
        });
    }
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

bool Green(const engine::Color& c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }

const BlockBase& BoardBlock(size_t i) { return *GameSequence::Instance->Blocks()[i]; }
Vec2 OnScreen(Vec2 world) { return Vec2(engine::Camera::Main()->WorldToScreenPoint(engine::Vec3(world, 0))); }
// The screen point 1.2 cells to the right of a block.
Vec2 RightOf(const BlockBase& block) {
    return OnScreen(block.Position() + Vec2(1.2f * GameSequence::Instance->LevelScaleFactor, 0));
}

class WindowEndToEndTest : public ScreensTest {};

TEST_F(WindowEndToEndTest, TheFirstLevelIsWonByDraggingAndTheVictoryScreensNextButtonLoadsTheNextLevel) {
    fs::create_directories(ShotFolder());
    const fs::path playing = ShotFolder() / "level-1-playing.png";
    const fs::path merged = ShotFolder() / "level-1-first-merge.png";
    const fs::path cleared = ShotFolder() / "level-1-cleared.png";
    const fs::path before = ShotFolder() / "victory-before-next.png";
    const fs::path after = ShotFolder() / "next-level-after.png";
    for (const fs::path& p : {playing, merged, cleared, before, after}) fs::remove(p);

    engine::RunOptions options;
    options.width = 540;
    options.height = 960;
    options.frames = 4000;
    engine::Screen::SetSize(options.width, options.height);
    RegisterShippedGame();
    engine::SceneManager::Get().Boot(0);

    std::vector<Vec2> positions;
    bool pressedFromButton = false;
    Vec2 nextAt{-1, -1}, faceAt{-1, -1};
    Timeline run;
    run.Then([&] { return LevelReady(setUps, 1); });
    run.Pause(30);
    run.Shot(playing);

    // The window has no touches, so the input service reads the mouse: pressed on the restart
    // button and dragged onto a block, it drags nothing.
    run.Then([&] {
        positions.clear();
        for (const auto& b : GameSequence::Instance->Blocks()) positions.push_back(b->Position());
        return true;
    });
    run.MouseDrag([] { return CentreOf(Screen<GameUI>()->RestartButton.Get()); },
                  [] { return OnScreen(BoardBlock(0).Position()); }, 20,
                  [&] { pressedFromButton = pressedFromButton || Services::Input()->IsPressed(); });
    run.Pause(30);
    run.Then([&] {
        EXPECT_FALSE(pressedFromButton) << "a press that began on the restart button reached the board";
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_LT(glm::distance(BoardBlock(i).Position(), positions[i]), 0.01f) << "block " << i << " moved";
        EXPECT_EQ(setUps.levels.size(), 1u) << "released off the button: no restart";
        return true;
    });

    // Two drags win the first level: the top-left block to the right (its pair meets), then the
    // top-middle one (its pair meets, and the last pair's way is clear).
    run.MouseDrag([] { return OnScreen(BoardBlock(0).Position()); }, [] { return RightOf(BoardBlock(0)); }, 30, {}, 30);
    run.Then([] {
        return GameSequence::Instance->MergesCount() >= 1; });
    run.Pause(20);
    run.Shot(merged);
    run.Pause(60);
    run.MouseDrag([] { return OnScreen(BoardBlock(1).Position()); }, [] { return RightOf(BoardBlock(1)); }, 30, {}, 30);
    run.Then([] { return GameSequence::Instance->MergesCount() >= 3; });
    run.Pause(50);
    run.Shot(cleared);  // the bar full, the last blocks popping
    run.Then([] { return Shown(Screen<VictoryUI>()); });
    run.Pause(90);
    run.Then([&] {
        EXPECT_EQ(GameSequence::Instance->MergesCount(), 3);
        nextAt = CentreOf(Screen<VictoryUI>()->NextButton.Get());
        const engine::UiRect rect = engine::RectTransform::Of(Screen<VictoryUI>()->NextButton->Object())->WorldRect();
        // On the button's face, clear of its label and icon.
        faceAt = {rect.x + rect.width * 0.1f, rect.y + rect.height * 0.55f};
        return true;
    });
    run.Shot(before);

    // The click on the next button.
    run.MouseDrag([&] { return nextAt; }, [&] { return nextAt; }, 2);
    run.Then([&] { return LevelReady(setUps, 2); });
    run.Pause(40);
    run.Shot(after);

    const int status = engine::RunGame(options, nullptr, [&] { return run.AfterFrame(); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(run.at, run.steps.size()) << "the run stopped at step " << run.at << " of " << run.steps.size();

    EXPECT_EQ(setUps.levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(engine::SceneManager::Get().ActiveScene()->Name(), "Level02");
    EXPECT_FALSE(Shown(Screen<VictoryUI>()));
    EXPECT_TRUE(Shown(Screen<GameUI>()));
    const engine::Text* label = Screen<GameUI>()->Object().GetComponentInChildren<LevelTextUI>()->_levelTextMesh.Get();
    EXPECT_EQ(label->GetText(), "LEVEL 2");

    Shot shotBefore, shotAfter;
    ASSERT_TRUE(shotBefore.Read(before)) << before;
    ASSERT_TRUE(shotAfter.Read(after)) << after;
    EXPECT_TRUE(Green(shotBefore.At(faceAt))) << "the next button is drawn where it was clicked";
    EXPECT_FALSE(Green(shotAfter.At(faceAt))) << "and is gone once the next level plays";
}

}  // namespace
