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
#include "presentation/BoardFit.h"
#include "presentation/UI/HudRegion.h"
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
const BlockBase& BlockOfCell(GridPosition g) {
    for (const auto& b : GameSequence::Instance->Blocks())
        if (b->StartGridPosition == g) return *b;
    return BoardBlock(0);
}
Vec2 OnScreen(Vec2 world) { return Vec2(engine::Camera::Main()->WorldToScreenPoint(engine::Vec3(world, 0))); }

// The window's first level is one pair with a moving block between: dragging that block off is
// a win whatever the window's size and the drag's speed.
class WindowEndToEndTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        content::SetLevelsFolder(std::string(TETHER_SOURCE_DIR) + "/tests/fixtures/window");
    }
};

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

    // The window has no touches, so the input service reads the mouse, and asks every frame:
    // pressed on the restart button and dragged off it onto the sky above the board, the held
    // button presses the board there, which moves no block and restarts nothing.
    run.Then([&] {
        positions.clear();
        for (const auto& b : GameSequence::Instance->Blocks()) positions.push_back(b->Position());
        return true;
    });
    run.MouseDrag([] { return CentreOf(Screen<GameUI>()->RestartButton.Get()); },
                  [] { return OnScreen(BoardBlock(0).Position() + Vec2(0, 1.5f * GameSequence::Instance->LevelScaleFactor)); },
                  20, [&] { pressedFromButton = pressedFromButton || Services::Input()->IsPressed(); });
    run.Pause(30);
    run.Then([&] {
        EXPECT_TRUE(pressedFromButton) << "off the button, the held mouse is a press of the board";
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_LT(glm::distance(BoardBlock(i).Position(), positions[i]), 0.01f) << "block " << i << " moved";
        EXPECT_EQ(setUps.levels.size(), 1u) << "released off the button: no restart";
        return true;
    });

    // One drag wins the first level: the moving block between the pair pulled down off the board.
    run.MouseDrag([] { return OnScreen(BlockOfCell({1, 0}).Position()); },
                  [] { return OnScreen(BlockOfCell({1, 0}).Position() - Vec2(0, 2.0f * GameSequence::Instance->LevelScaleFactor)); },
                  30, {}, 30);
    run.Then([] { return GameSequence::Instance->MergesCount() >= 1; });
    run.Pause(20);
    run.Shot(merged);
    run.Pause(50);
    run.Shot(cleared);  // the bar full, the last blocks popping
    run.Then([] { return Shown(Screen<VictoryUI>()); });
    run.Pause(90);
    run.Then([&] {
        EXPECT_EQ(GameSequence::Instance->MergesCount(), 1);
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

// Whatever the player does to the window, the game keeps running and lays itself out again: a
// window dragged down to nothing or up to an absurd size, minimised and restored, full screen and
// back, a GL context the driver threw away, a drag let go outside the window.
TEST_F(WindowEndToEndTest, TheGameKeepsRunningThroughAnyWindowShapeFullScreenMinimisingAndALostContext) {
    fs::create_directories(ShotFolder());
    const fs::path full = ShotFolder() / "full-screen.png";
    const fs::path wide = ShotFolder() / "wide-window.png";
    const fs::path recovered = ShotFolder() / "after-context-loss.png";
    for (const fs::path& p : {full, wide, recovered}) fs::remove(p);

    engine::RunOptions options;
    options.width = 540;
    options.height = 960;
    options.frames = 3000;
    engine::Screen::SetSize(options.width, options.height);
    RegisterShippedGame();
    engine::SceneManager::Get().Boot(0);

    bool windowed = false;
    Timeline run;
    run.Then([&] { return LevelReady(setUps, 1); });
    run.Pause(10);
    auto resize = [&](int w, int h) {
        run.Then([&windowed, w, h] {
            windowed = engine::ResizeWindow(w, h);
            if (!windowed) engine::Screen::SetSize(w, h);
            return true;
        });
        run.Pause(10);
    };
    auto boardBetweenTheBars = [](const char* when) {
        return [when] {
            auto* fit = engine::Camera::Main()->Object().GetComponent<BoardFit>();
            const engine::UiRect board = fit ? fit->BoardScreenRect() : engine::UiRect{};
            const engine::UiRect band = HudRegion::FreeBand(static_cast<float>(engine::Screen::Width()),
                                                            static_cast<float>(engine::Screen::Height()));
            EXPECT_FALSE(board.Empty()) << when;
            EXPECT_GE(board.y, band.y - 1) << when << ": the board runs under the hint";
            EXPECT_LE(board.YMax(), band.YMax() + 1) << when << ": the board runs under the bar";
            EXPECT_GE(board.x, -1.0f) << when;
            EXPECT_LE(board.XMax(), static_cast<float>(engine::Screen::Width()) + 1) << when;
            return true;
        };
    };
    resize(1, 1);
    resize(20000, 20000);
    run.Then([&windowed] {
        // A real window draws at most 4K and scales the picture up.
        if (windowed) {
            EXPECT_LE(std::max(engine::Screen::Width(), engine::Screen::Height()), 4096);
        }
        return true;
    });
    resize(1000, 350);
    run.Then(boardBetweenTheBars("1000x350"));
    run.Shot(wide);
    run.Then([] {
        engine::SetWindowMinimized(true);
        return true;
    });
    run.Pause(10);
    run.Then([] {
        engine::SetWindowMinimized(false);
        return true;
    });
    resize(540, 960);
    run.Then(boardBetweenTheBars("back to 540x960"));

    int windowedWidth = 0;
    run.Then([&] {
        windowedWidth = engine::Screen::Width();
        if (windowed) engine::ToggleWindowFullscreen();
        return true;
    });
    run.Pause(30);
    run.Then([&] {
        if (windowed) {
            EXPECT_TRUE(engine::WindowIsFullscreen());
        }
        return true;
    });
    run.Then(boardBetweenTheBars("full screen"));
    run.Shot(full);
    run.Then([&] {
        if (windowed) engine::ToggleWindowFullscreen();
        return true;
    });
    run.Pause(30);
    run.Then([&] {
        EXPECT_FALSE(engine::WindowIsFullscreen());
        EXPECT_EQ(engine::Screen::Width(), windowedWidth) << "the second F11 did not give the window back";
        if (windowed) engine::SimulateContextLoss();
        return true;
    });
    run.Pause(20);
    run.Shot(recovered);

    // A drag let go outside the window ends there.
    run.MouseDrag([] { return OnScreen(BoardBlock(0).Position()); }, [] { return Vec2(-60, -60); }, 10);
    run.Pause(5);
    run.Then([] {
        EXPECT_FALSE(Services::Input()->IsPressed()) << "the drag outlived its release outside the window";
        return true;
    });

    const int status = engine::RunGame(options, nullptr, [&] { return run.AfterFrame(); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(run.at, run.steps.size()) << "the run stopped at step " << run.at << " of " << run.steps.size();

    // The frame after the lost context shows the game again: the sky at the top, not black.
    Shot shot;
    if (shot.Read(recovered)) {
        const engine::Color sky = shot.At({static_cast<float>(engine::Screen::Width()) * 0.5f,
                                           static_cast<float>(engine::Screen::Height()) * 0.6f});
        EXPECT_GT(sky.b, 0.5f) << "the picture after the lost context is not the game";
    }
}
