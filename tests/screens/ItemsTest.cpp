/*
 * Follows a merged item from its kick and growth to its arrival at a slot of the bar. The fixture
 * sets up a portrait screen, a main camera and the game screen with its bar; a test then makes an
 * item, passes Init the growth curve and perhaps a slot, and lets frames or physics steps run.
 * Arrival shows in two places: the item's object is switched off and the slot's animator is
 * switched on. Random draws are seeded where the outcome depends on them. The last test boots the
 * shipped game instead and starts a merge through GameSequence.
 */
#include <set>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "content/ui/ScreenTemplates.h"
#include "core/Configs/Configs.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "gameplay/Block.h"
#include "presentation/BlockItem.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using screenstest::ScreensTest;

class ItemsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Slot positions are screen points that the camera turns into world points, so the screen
        // size, the camera's place and its field of view all enter into TargetOf and must stand
        // before a test calls it.
        engine::Screen::SetSize(1080, 1920);
        engine::SceneObject* cameraObject = engine::CreateObject("Main Camera");
        cameraObject->GetTransform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->IsMain = true;
        camera->SetFieldOfView(40);
        // The shipped game screen, for its bar.
        content::ui::RegisterScreenTemplates();
        engine::SceneObject* canvas = engine::CreateUiObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // The template found here is dereferenced at once, so the templates must have been
        // registered before.
        screen = engine::Instantiate(*engine::FindTemplate(content::ui::GAME_UI_TEMPLATE)->GetComponent<GameUI>(),
                                     &canvas->GetTransform());
        engine::Sprites::Find("Star", star);
    }

    // A merged item at `at`: a body without gravity or drag, so that only the item's own rules
    // move it.
    BlockItem* Item(Vec3 at, float scale = 0.7f, bool kinematic = false) {
        engine::SceneObject* o = engine::CreateObject("Item");
        o->GetTransform().SetPosition(at);
        // The size set here is the one the growth curve multiplies: a curve that ends at 1 brings
        // an item of 0.8 back to 0.8.
        o->GetTransform().SetLocalScale(Vec3(scale));
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetDrag(0);
        body->SetAngularDrag(0);
        body->SetKinematic(kinematic);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        return o->AddComponent<BlockItem>();
    }
    // Leaves the slot unset, so the item only grows and drifts; tests that want a flight fill in
    // BarItem themselves.
    static BlockItemInitData Grow(float seconds, engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1)) {
        BlockItemInitData data;
        data.InitScaleCurve = std::move(curve);
        data.InitScaleTime = seconds;
        return data;
    }
    // Where an item flies for a slot: under the slot, BlockItemTargetCameraDistance in front.
    Vec3 TargetOf(const BarItem& slot) const {
        // Worked out from the slot's present place at each call, so a test that moves the bar has
        // to keep the earlier result.
        return camera->ScreenToWorldPoint(slot.Position() + Vec3(0, 0, Config().BlockItemTargetCameraDistance));
    }
    // Physics steps need not match frames: a frame may run none or several. So frames run until
    // the step counter has moved on by at least n.
    static void PhysicsSteps(int n) {
        const long long until = engine::Time::PhysicsStepCount() + n;
        while (engine::Time::PhysicsStepCount() < until) Frames(1);
    }

    engine::Camera* camera = nullptr;
    GameUI* screen = nullptr;
    engine::Sprite star;
};

TEST_F(ItemsTest, TheKickIsFourFiveOrSixTowardsTheCameraWithHalfTheDragAndASpinFromItsSpeed) {
    struct Case {
        const char* name;
        Vec2 parentVelocity;
        float spin;
    };
    // The spin is held to the body's limit of 7 radians per second.
    const Case cases[] = {{"no drag direction", {0, 0}, 0}, {"slow drag", {0.03f, 0.04f}, 7.5f}, {"fast drag", {3, -4}, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> kicks;
        // 40 seeds give each of the three kicks ample chances to occur; the set keeps the distinct
        // ones, so a missing 4 or a stray 7 both fail the comparison below.
        for (uint32_t seed = 0; seed < 40; ++seed) {
            Fresh();
            // Seeded after Fresh and just before the item is made, so that Init draws from a known
            // start.
            engine::Random::InitState(seed);
            BlockItem* item = Item({0, 0, 0});
            item->Init(Grow(0.3f), c.parentVelocity);
            PhysicsSteps(1);
            const Vec3 v = item->Rigidbody()->Velocity();
            // Half of the drag carries over: (3, -4) becomes (1.5, -2).
            EXPECT_FLOAT_EQ(v.x, 0.5f * c.parentVelocity.x);
            EXPECT_FLOAT_EQ(v.y, 0.5f * c.parentVelocity.y);
            // The camera looks from z = -10, so a kick towards it is negative and its sign is
            // turned. Rounding serves the set; the next check makes sure it hid no fraction.
            kicks.insert(static_cast<int>(std::lround(-v.z)));
            EXPECT_NEAR(-v.z, std::lround(-v.z), 1e-4f) << "whole units";
            const Vec3 w = item->Rigidbody()->AngularVelocity();
            // The slow drag has a length of 0.05 and asks for a spin of 7.5, which std::min lowers
            // to 7. The fast one, 5 long, states the limit directly.
            EXPECT_NEAR(w.x, std::min(c.spin, 7.0f), 1e-3f);
            EXPECT_EQ(w.y, 0);
            EXPECT_EQ(w.z, 0);
        }
        EXPECT_EQ(kicks, (std::set<int>{4, 5, 6})) << "every kick from 4 to 6 occurs, and never 7";
    }
}

TEST_F(ItemsTest, AnItemFliesToWhereItsSlotWasWhenItSetOffAndTheSlotPlaysOnArrival) {
    BarItem* slot = screen->CreateBarItem(star);
    Frames(1);  // the bar laid out
    const Vec3 target = TargetOf(*slot);
    BlockItem* item = Item({1, -2, 0});
    engine::Random::InitState(3);
    BlockItemInitData data = Grow(0.3f);
    data.BarItem = slot;
    item->Init(data, {1, 0});
    // The bar moving afterwards does not change where the item goes.
    engine::RectTransform* bar = engine::RectTransform::Of(slot->GetTransform().Parent()->Object());
    bar->SetAnchoredPosition(bar->AnchoredPosition() + Vec2(300, -600));
    Frames(1);
    // The old and the new target must lie well apart; otherwise the tolerance of 0.6 at the end
    // could not tell which of them the item flew to.
    ASSERT_GT(glm::distance(TargetOf(*slot), target), 2.0f);

    Vec3 last{0, 0, 0};
    const int frames = FramesUntil(
        [&] {
            // The condition is asked as the frames pass, so this keeps the last place seen while
            // the item was still active. That may be a little short of the target, hence the
            // tolerance below.
            if (item->Object().ActiveSelf()) last = item->GetTransform().Position();
            return !item->Object().ActiveSelf();
        },
        600);
    ASSERT_FALSE(item->Object().ActiveSelf()) << "no arrival in " << frames << " frames";
    // 15 frames at 60 a second are the quarter of a second.
    EXPECT_GT(frames, 15) << "it waits a quarter of a second at least before it flies";
    EXPECT_LT(glm::distance(last, target), 0.6f);
    EXPECT_EQ(item->GetTransform().LocalScale(), Config().BlockItemTargetScale) << "full target size on arrival";
    EXPECT_TRUE(slot->Animator()->Enabled());
    EXPECT_TRUE(item->Object().IsDestroying() == false) << "hidden, not destroyed";
}

TEST_F(ItemsTest, AnItemAlreadyAtItsSlotKeepsItsSizeAndArrivesAtTheFirstPass) {
    BarItem* slot = screen->CreateBarItem(star);
    Frames(1);
    // A body that stays put: nothing but the first pass after the wait decides.
    BlockItem* item = Item(TargetOf(*slot) + Vec3(0.1f, 0, 0), 0.7f, true);
    // A curve that stays at 1 leaves the item at 0.7 throughout, so a change of size could only
    // come from the flight.
    BlockItemInitData data = Grow(0.05f, engine::AnimationCurve::Constant(0, 1, 1));
    data.BarItem = slot;
    item->Init(data, {0, 0});
    Frames(14);  // 0.23 s: still within the shortest wait
    EXPECT_TRUE(item->Object().ActiveSelf());
    EXPECT_FALSE(slot->Animator()->Enabled());
    // 20 further frames bring the total to 34, a little over half a second, which limits how long
    // the wait may last.
    FramesUntil([&] { return !item->Object().ActiveSelf(); }, 20);
    EXPECT_FALSE(item->Object().ActiveSelf());
    EXPECT_TRUE(slot->Animator()->Enabled());
    EXPECT_EQ(item->GetTransform().LocalScale(), Vec3(0.7f)) << "at the start distance the size does not change";
}

TEST_F(ItemsTest, WithoutASlotTheItemOnlySpringsOutAndGrowsIn) {
    // This slot is made but not passed to the item, so that the test can see that it is left
    // alone.
    BarItem* slot = screen->CreateBarItem(star);
    BlockItem* item = Item({0, 0, 0}, 0.8f);
    item->Init(Grow(0.5f), {0.5f, 0});  // the bar is off: no slot in the data
    // 15 frames are 0.25 s, half of the growing time. The straight curve is then near 0.5, and 0.5
    // * 0.8 = 0.4 lies well inside the bounds below.
    Frames(15);
    const float midway = item->GetTransform().LocalScale().x;
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.7f);
    Frames(300);
    EXPECT_TRUE(item->Object().ActiveSelf()) << "it never arrives anywhere";
    EXPECT_FALSE(slot->Animator()->Enabled());
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 0.8f, 1e-5f) << "grown in to its size";
    EXPECT_LT(item->GetTransform().Position().z, -3) << "still flying towards the camera";
}

TEST_F(ItemsTest, GrowInWithoutTimeOrWithoutKeysNeverLeavesAnItemInvisible) {
    struct Case {
        const char* name;
        BlockItemInitData data;
        float scale;
    };
    // In the first case the curve ends at 1.2, so an item of 0.5 must stand at 1.2 * 0.5 = 0.6.
    // The other two end at their own size of 0.5.
    const Case cases[] = {{"no time: the curve's end at once", Grow(0, engine::AnimationCurve::Linear(0, 0, 1, 1.2f)), 0.6f},
                          {"negative time", Grow(-1), 0.5f},
                          {"a curve without keys: full size", Grow(0.4f, engine::AnimationCurve{}), 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        BlockItem* item = Item({0, 0, 0}, 0.5f);
        item->Init(c.data, {0, 0});
        // Three frames are 0.05 s, far less than the 0.4 s of the curve without keys, so full size
        // must be there from the start and not just at the end.
        Frames(3);
        EXPECT_NEAR(item->GetTransform().LocalScale().x, c.scale, 1e-5f);
    }
}

TEST_F(ItemsTest, PairsWithTheSameIconEachGetTheirOwnSlotAndTheirItemFliesToIt) {
    ScreensTest::Fresh();
    RegisterShippedGame();
    // Changed before the boot, so that the level is built with one icon for all kinds and an icon
    // can no longer tell the pairs apart.
    for (BlockData& kind : Config().BlocksData) kind.Icon = "Star";
    engine::SceneManager::Get().Boot(0);
    FramesUntil([this] { return LevelReady(setUps, 1); });
    Frames(3);

    std::vector<Block*> mains;
    for (const auto& ref : GameSequence::Instance->Blocks())
        if (auto* b = dynamic_cast<Block*>(ref.Get()); b && b->IsMain()) mains.push_back(b);
    ASSERT_GE(mains.size(), 2u);
    // A set of addresses: two pairs sharing a slot would leave fewer entries than there are main
    // blocks.
    std::set<const BarItem*> slots;
    for (const Block* b : mains) {
        ASSERT_TRUE(b->BarItem);
        EXPECT_EQ(b->BarItem->Icon().name, "Star");
        slots.insert(b->BarItem.Get());
    }
    EXPECT_EQ(slots.size(), mains.size()) << "one slot per pair, whatever its icon";

    // The second pair merges: its item flies to its slot, and only that slot plays.
    Block* merged = mains[1];
    GameSequence::Instance->OnMergeBlocks(merged, merged->ConnectedBlock());
    // Waits for the merged pair's own slot, at most 600 frames or 10 seconds. If another slot
    // played instead, the wait runs out and the comparison below fails.
    FramesUntil([&] { return merged->BarItem->Animator()->Enabled(); }, 600);
    for (const Block* b : mains) EXPECT_EQ(b->BarItem->Animator()->Enabled(), b == merged);
}

}  // namespace
