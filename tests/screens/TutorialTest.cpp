/*
 * Checks when a tutorial hint hides: at the game's start or at the first merge, depending on
 * `_disableAfterMerge`. The first two tests raise those events by hand on a lone GameSequence,
 * made before the hints that listen to it; the last one plays the shipped game with touches.
 * Listeners on DisableEvent count how often a hint reports that it is gone.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "gameplay/Block.h"
#include "presentation/TutorialObject.h"

namespace {

using screenstest::ScreensTest;

class TutorialTest : public ScreensTest {
protected:
    // A level's play controller on its own: the hub of its merges.
    GameSequence* Controller() {
        return engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
    }
    // The listener keeps a reference to `disabled`, so the counter has to outlive any raise of the
    // hint's event.
    TutorialObject* Hint(bool afterMerge, int& disabled) {
        // Holds the creation back until `_disableAfterMerge` is set, since that flag decides which
        // event the hint waits for.
        engine::BuildScope scope;
        auto* hint = engine::CreateObject(afterMerge ? "Merge hint" : "Press hint")->AddComponent<TutorialObject>();
        hint->_disableAfterMerge = afterMerge;
        hint->DisableEvent += engine::Delegate<>::Make(hint, 0, [&disabled] { ++disabled; });
        return hint;
    }
    static engine::Vec2 OnScreen(const BlockBase& block) {
        return engine::Vec2(engine::Camera::Main()->WorldToScreenPoint(engine::Vec3(block.Position(), 0)));
    }
    // Inactive objects are searched too, so a hint that is already hidden can be found. Null if
    // the scene has none.
    static TutorialObject* LevelHint() {
        std::vector<TutorialObject*> hints;
        for (const auto& root : engine::SceneManager::Get().ActiveScene()->Roots())
            root->GetComponentsInChildren(hints, true);
        return hints.empty() ? nullptr : hints.front();
    }
};

TEST_F(TutorialTest, AHintHidesOnceAtItsMomentAndNotBefore) {
    struct Case {
        bool afterMerge;
        bool hiddenAfterPress;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.afterMerge ? "hides after the first merge" : "hides at the game's start");
        Fresh();
        GameSequence* sequence = Controller();
        int disabled = 0;
        TutorialObject* hint = Hint(c.afterMerge, disabled);
        Frames(1);
        ASSERT_TRUE(hint->Object().ActiveSelf());

        ServicesEvents::StartGame();
        EXPECT_EQ(!hint->Object().ActiveSelf(), c.hiddenAfterPress);
        EXPECT_EQ(disabled, c.hiddenAfterPress ? 1 : 0);

        // Both events come again after the hint's moment. The press hint stays at the 1 it reached
        // above; the merge hint goes from 0 to 1 at the first merge and no further.
        for (int merge = 0; merge < 2; ++merge) sequence->OnMerge.Raise(nullptr);
        ServicesEvents::StartGame();
        EXPECT_FALSE(hint->Object().ActiveSelf());
        EXPECT_EQ(disabled, 1) << "its listeners are told once";
        EXPECT_FALSE(hint->Waiting());
    }
}

TEST_F(TutorialTest, AHintLeftBeforeItsMomentLetsGoOfWhatItListenedTo) {
    GameSequence* sequence = Controller();
    // Other listeners may already be there, so the counts are compared with these starting values
    // and not with zero.
    const size_t startListeners = ServicesEvents::OnStartGame.Count();
    const size_t mergeListeners = sequence->OnMerge.Count();
    int disabled = 0;
    Hint(false, disabled);
    Hint(true, disabled);
    Frames(1);
    // Two hints exist, but each event gains one listener: a hint listens only for its own moment.
    EXPECT_EQ(ServicesEvents::OnStartGame.Count(), startListeners + 1);
    EXPECT_EQ(sequence->OnMerge.Count(), mergeListeners + 1);

    // The level is left (or restarted) before the game starts.
    for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
        if (root->GetComponent<TutorialObject>()) engine::Destroy(root);
    // The controller is not among the destroyed roots, so its OnMerge can still be counted and
    // raised below.
    Frames(1);
    EXPECT_EQ(ServicesEvents::OnStartGame.Count(), startListeners);
    EXPECT_EQ(sequence->OnMerge.Count(), mergeListeners);
    ServicesEvents::StartGame();
    sequence->OnMerge.Raise(nullptr);
    EXPECT_EQ(disabled, 0);
}

// The first level's hint in the shipped game, with the real input and event system.
TEST_F(TutorialTest, TheFirstLevelsHintIgnoresAPressOnAButtonSurvivesARestartAndHidesAtTheFirstPressOnTheBoard) {
    StartGame();
    TutorialObject* first = LevelHint();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->_disableAfterMerge);
    const engine::Vec2 restart = CentreOf(Screen<GameUI>()->RestartButton.Get());
    const engine::Vec2 block = OnScreen(*GameSequence::Instance->Blocks().front());

    Swipe(restart, block, 10);  // begins on the button, ends on the board: no press, no click
    EXPECT_TRUE(first->Object().ActiveSelf());
    EXPECT_EQ(setUps.levels.size(), 1u);

    // The restart destroys the hint, and unlike the plain pointer this reference can be tested
    // afterwards.
    engine::Ref<TutorialObject> old = first;
    Tap(restart);
    FramesUntil([this] { return LevelReady(setUps, 2); });
    ASSERT_EQ(setUps.levels, (std::vector<int32_t>{1, 1})) << "the level started again";
    EXPECT_FALSE(old) << "the old hint went with its scene";
    TutorialObject* again = LevelHint();
    ASSERT_NE(again, nullptr);
    int disabled = 0;
    // The new hint has its own event, so the listener is attached after the restart.
    again->DisableEvent += engine::Delegate<>::Make(this, 0, [&disabled] { ++disabled; });
    Frames(5);

    // The block is looked up again because the restart built a new board. This swipe begins on the
    // board, so it counts as a press.
    Swipe(OnScreen(*GameSequence::Instance->Blocks().front()), {540, 700}, 6);
    EXPECT_FALSE(again->Object().ActiveSelf());
    EXPECT_EQ(disabled, 1);
}

}  // namespace
