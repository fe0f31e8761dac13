// The debug tools and the reward flights in the shipped game.
#include "ScreensFixture.h"
#include "engine/render/GpuTiming.h"
#include "engine/ui/Text.h"
#include "presentation/DebugUI/DebugUI.h"
#include "presentation/DebugUI/FPSDebugUI.h"
#include "presentation/Levels/LevelsUI.h"
#include "presentation/Reward/RewardUI.h"

namespace {

using screenstest::ScreensTest;

class DebugToolsTest : public ScreensTest {
protected:
    // Boots the shipped game and waits for the first level. The debug flag is set before the boot,
    // so the first scene already starts with it. The return type is void because ASSERT_TRUE needs
    // that; when it fails it ends this helper.
    void StartGame(bool debug) {
        RegisterShippedGame();
        Config().IsDebug = debug;
        engine::SceneManager::Get().Boot(0);
        FramesUntil([this] { return LevelReady(setUps, 1); });
        ASSERT_TRUE(LevelReady(setUps, 1)) << "the first level never became ready";
        Frames(5);
    }
    // With no active scene the answer is -1, which matches no build index, so a comparison fails
    // plainly instead of following a null pointer.
    static int ActiveScene() {
        const engine::Scene* s = engine::SceneManager::Get().ActiveScene();
        return s ? s->BuildIndex() : -1;
    }
};

TEST_F(DebugToolsTest, TheShippedConfigurationKeepsEveryDebugToolAsleep) {
    StartGame(false);
    const DebugUI* debug = Screen<DebugUI>();
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(Shown(debug));
    // Never shown, so its panels were never created and nothing is timed.
    const auto* panel = debug->_fpsUI->GetComponent<FPSDebugUI>();
    EXPECT_TRUE(panel->FpsValues().empty());
    EXPECT_FALSE(engine::GpuTiming::Enabled());
    // The reward layer stays up through the set-up, with its pool made and idle.
    const RewardUI* rewards = Screen<RewardUI>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_TRUE(Shown(rewards));
    EXPECT_EQ(rewards->ActiveCount(), 0);
}

TEST_F(DebugToolsTest, PressingLevelButtonNLoadsLevelN) {
    StartGame(true);
    DebugUI* debug = Screen<DebugUI>();
    ASSERT_TRUE(Shown(debug));
    EXPECT_TRUE(debug->_levelsButton->Object().IsActiveInHierarchy());
    // The debug buttons are not the player's first press: they stay.
    Tap(CentreOf(debug->_levelsButton.Get()));
    Frames(10);
    ASSERT_TRUE(debug->_levelsUI->ActiveSelf());
    const auto* levels = debug->_levelsUI->GetComponent<LevelsUI>();
    // Four scenes of the build have no button: with 10 scenes in the build the list would hold 6.
    ASSERT_EQ(levels->Buttons().size(), static_cast<size_t>(engine::SceneManager::Get().SceneCountInBuild() - 4));
    for (size_t i = 0; i < levels->Buttons().size(); ++i) {
        // Names and labels count from 1 while the list counts from 0, so entry 0 must read "1".
        EXPECT_EQ(levels->Buttons()[i]->Object().Name(), std::to_string(i + 1));
        EXPECT_EQ(levels->Buttons()[i]->GetComponentInChildren<engine::Text>()->GetText(), std::to_string(i + 1));
    }
    // Entry 1 is the button labelled 2. The first level is already loaded, so tapping the second
    // shows that the scene really changes.
    Tap(CentreOf(levels->Buttons()[1].Get()));
    // StartGame has already seen the first set-up, so the wait is for a second one; waiting for 1
    // again would end at once, before the new scene is there.
    FramesUntil([this] { return LevelReady(setUps, 2); });
    ASSERT_TRUE(LevelReady(setUps, 2));
    // Button 2 opening build index 5 fits level scenes that begin at index 4, behind the four
    // scenes without a button.
    EXPECT_EQ(ActiveScene(), 5) << "button 2 loads the second level scene";
    EXPECT_FALSE(debug->_levelsUI->ActiveSelf()) << "the list hides itself once a scene has loaded";
    EXPECT_TRUE(Shown(debug));
    EXPECT_TRUE(debug->_levelsButton->Object().IsActiveInHierarchy()) << "offered again at the new set-up";
}

TEST_F(DebugToolsTest, OnVictoryTheCollectedItemsFlyFromTheBarIntoTheCard) {
    StartGame(false);
    const RewardUI* rewards = Screen<RewardUI>();
    const auto& slots = Screen<GameUI>()->BarItems();
    // With no slots the expected number of icons below would be 0 and the test would have nothing
    // to follow.
    ASSERT_FALSE(slots.empty());
    Services::Game()->Victory();
    FramesUntil([&] { return rewards->ActiveCount() > 0; });
    // Three icons leave from each slot, so 2 slots make 6 flights.
    ASSERT_EQ(rewards->ActiveCount(), static_cast<int>(3 * slots.size()));
    // Each icon carries its slot's picture and starts next to its slot.
    for (const auto& item : rewards->Items()) {
        // Items also holds pooled icons that are not flying; they have no slot to be compared
        // with.
        if (!item->Active) continue;
        bool fromASlot = false;
        for (const auto& slot : slots) {
            // Only x and y are compared, as the Vec2 conversion drops the depth. One slot with the
            // same icon within a thousandth of a unit is enough, so slots that share a picture do
            // not disturb the check.
            const engine::Vec3 at = engine::RectTransform::Of(slot->Object())->WorldPosition();
            fromASlot = fromASlot || (item->Settings.Icon == slot->Icon() &&
                                      glm::length(engine::Vec2(item->Start->WorldPosition() - at)) < 1e-3f);
        }
        EXPECT_TRUE(fromASlot);
    }
    // 240 frames are 4 seconds at 60 frames a second, the longest the flights may take.
    FramesUntil([&] { return rewards->ActiveCount() == 0; }, 240);
    EXPECT_EQ(rewards->ActiveCount(), 0);
    // The card popped in meanwhile: the icons followed their target to where it is now.
    const engine::Vec3 target = Screen<VictoryUI>()->RewardTarget->WorldPosition();
    for (const auto& item : rewards->Items()) {
        if (item->T() < 1) continue;
        EXPECT_LT(glm::length(engine::Vec2(item->GetTransform().Position() - target)), 1.0f);
    }
}

}  // namespace
