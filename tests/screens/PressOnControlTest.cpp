// A finger that goes down on a button belongs to the button: whatever it does next, no block is
// dragged. The mouse is asked about every frame instead: once it leaves the button the held button
// is a press of the board. Both in the shipped game with its real input service and event system.
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/render/Camera.h"
#include "gameplay/BlockBase.h"

namespace {

using engine::Vec2;
using screenstest::ScreensTest;

class PressOnControlTest : public ScreensTest {
protected:
    static Vec2 OnScreen(const BlockBase& block) {
        return Vec2(engine::Camera::Main()->WorldToScreenPoint(engine::Vec3(block.Position(), 0)));
    }
    static std::vector<Vec2> BlockPositions() {
        std::vector<Vec2> out;
        for (const auto& ref : GameSequence::Instance->Blocks()) out.push_back(ref->Position());
        return out;
    }
    static float MostMoved(const std::vector<Vec2>& before) {
        float most = 0;
        const std::vector<Vec2> now = BlockPositions();
        for (size_t i = 0; i < now.size(); ++i) most = std::max(most, glm::distance(now[i], before[i]));
        return most;
    }

    enum class Pointer { Touch, Mouse };
    // Down at `from`, along to `to` in `steps` frames, held there a while, then up. Whether the
    // input service took it for a press in any of those frames.
    static bool Drag(Pointer pointer, Vec2 from, Vec2 to, int steps) {
        bool pressed = false;
        auto down = [&](Vec2 p) {
            if (pointer == Pointer::Touch) engine::Input::QueueTouch(0, engine::TouchPhase::Began, p);
            else engine::Input::QueueMouseButton(0, true, p);
        };
        auto move = [&](Vec2 p) {
            if (pointer == Pointer::Touch) engine::Input::QueueTouch(0, engine::TouchPhase::Moved, p);
            else engine::Input::QueueMouseMove(p);
        };
        auto up = [&](Vec2 p) {
            if (pointer == Pointer::Touch) engine::Input::QueueTouch(0, engine::TouchPhase::Ended, p);
            else engine::Input::QueueMouseButton(0, false, p);
        };
        down(from);
        Frames(1);
        pressed = pressed || Services::Input()->IsPressed();
        for (int i = 1; i <= steps + 20; ++i) {
            move(from + (to - from) * (static_cast<float>(std::min(i, steps)) / static_cast<float>(steps)));
            Frames(1);
            pressed = pressed || Services::Input()->IsPressed();
        }
        up(to);
        Frames(2);
        return pressed;
    }
};

TEST_F(PressOnControlTest, AFingerOnAButtonNeverDragsABlockTheMouseDoesOnceOffIt) {
    for (Pointer pointer : {Pointer::Touch, Pointer::Mouse}) {
        const bool touch = pointer == Pointer::Touch;
        SCOPED_TRACE(touch ? "a finger" : "the mouse");
        Fresh();
        setUps.levels.clear();
        StartGame();
        engine::Input::SetTouchSupported(touch);
        const BlockBase& block = *GameSequence::Instance->Blocks().front();
        const Vec2 restart = CentreOf(Screen<GameUI>()->RestartButton.Get());
        const Vec2 onBlock = OnScreen(block);
        const Vec2 pastBlock = onBlock + Vec2(0, -250);

        std::vector<Vec2> before = BlockPositions();
        EXPECT_EQ(Drag(pointer, restart, pastBlock, 12), !touch) << "a press that began on the button";
        if (touch) EXPECT_LT(MostMoved(before), 1e-4f);
        else EXPECT_GT(MostMoved(before), 0.2f) << "the held mouse slid onto the block and picked it";
        EXPECT_EQ(setUps.levels.size(), 1u) << "released off the button: no restart either";

        // The same gesture begun on the block does drag it.
        before = BlockPositions();
        EXPECT_TRUE(Drag(pointer, onBlock, pastBlock, 12));
        EXPECT_GT(MostMoved(before), 0.2f);
    }
}

}  // namespace
