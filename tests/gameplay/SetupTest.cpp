/*
 * Small boards are built in code here, and what the build leaves on them is checked: the item,
 * colour and bar slot given to each pair, the markers and links put in the scene, and the rope
 * that ties a pair one frame later. Kinds are dealt in turn from a random start, so the tests seed
 * the generator with a seed searched out for the wanted first draw. That seeding, and any change
 * to config or remote, has to come before Build.
 */
#include <map>

#include "BoardFixture.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/random/Random.h"
#include "gameplay/Links/Link.h"
#include "presentation/BarItem.h"
#include "presentation/BlockItem.h"

namespace boardtest {
namespace {

// Pairs kept apart by obstacles, one per row: main block on the left, partner on the right.
ShapeGrid Rows(int pairs) {
    // Rows(2) gives the pairs (0, 0)-(2, 0) and (0, 1)-(2, 1), with an obstacle at x = 1 in both
    // rows.
    ShapeGrid g;
    for (int y = 0; y < pairs; ++y) {
        g.Rows.push_back({{1, 2, 1}});
        g.From.push_back({0, y});
        g.To.push_back({2, y});
    }
    return g;
}

// A seed whose first draw from [0, n) is `value`.
uint32_t SeedDrawingFirst(int value, int n) {
    // The search has no upper end, so value must lie within [0, n) or it does not come back with a
    // seed. It also uses up the draw it tests, which is why callers pass the seed to InitState
    // again.
    for (uint32_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, n) == value) return seed;
    }
}

std::vector<engine::SceneObject*> RootsNamed(const std::string& name) {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* root : engine::World::Get().ActiveScene()->Roots())
        if (root->Name() == name && !root->IsDestroying()) out.push_back(root);
    return out;
}

const BlockItem* Kind(const GameConfig& config, int k) {
    // Gives the component on the prefab itself, so comparing with it tests which kind was chosen
    // and not which copy.
    return config.BlocksData[static_cast<size_t>(k)].ItemPrefab.GetComponent<BlockItem>();
}

TEST_F(BoardTest, ItemKindsGoToPairsInTurnFromARandomStart) {
    // The first draw is forced to 2 out of three kinds, so pair y gets kind (2 + y) % 3: 2, 0, 1
    // and then 2 again.
    engine::Random::InitState(SeedDrawingFirst(2, 3));
    Build(Rows(4));
    const int expected[] = {2, 0, 1, 2};
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE("pair " + std::to_string(y));
        Block* main = At({0, y});
        Block* partner = At({2, y});
        EXPECT_EQ(main->OriginalItem.Get(), Kind(*config, expected[y]));
        EXPECT_EQ(partner->OriginalItem.Get(), Kind(*config, expected[y]));
        for (Block* b : {main, partner}) {
            std::vector<BlockItem*> carried;
            // OriginalItem points at the prefab, while the item seen in the block is a copy among
            // its children. The two are checked separately.
            b->Object().GetComponentsInChildren(carried);
            ASSERT_EQ(carried.size(), 1u) << "one copy of the item inside each block";
            // Carried, not simulated: the copy inside a block neither falls nor collides.
            ASSERT_NE(carried[0]->Rigidbody(), nullptr);
            EXPECT_TRUE(carried[0]->Rigidbody()->IsKinematic());
            ASSERT_NE(carried[0]->Collider(), nullptr);
            EXPECT_FALSE(carried[0]->Collider()->Enabled());
            EXPECT_TRUE(carried[0]->GetTransform().IsChildOf(&b->_itemParent->GetTransform()));
        }
    }
}

TEST_F(BoardTest, ColoursFollowTheFirstBlockMetAndItemsTheMainBlocks) {
    // Pair 0's partner (0, 0) comes before its main block (2, 0); pair 1 is the other way round.
    engine::Random::InitState(SeedDrawingFirst(0, 3));
    Build(Shape({{1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 1}}, {{2, 0}, {0, 1}, {0, 2}, {0, 3}},
                {{0, 0}, {2, 1}, {2, 2}, {2, 3}}));
    Block* partner0 = At({0, 0});
    Block* main0 = At({2, 0});
    EXPECT_TRUE(main0->IsMain());
    EXPECT_FALSE(partner0->IsMain());
    EXPECT_EQ(main0->ConnectedBlock(), partner0);
    EXPECT_EQ(partner0->ConnectedBlock(), main0);
    EXPECT_TRUE(partner0->Inited) << "the partner is initialised with its main block";

    // There are three colours for four pairs, so the fourth starts over with the first. Pair 0 is
    // met through its partner and still takes the first colour, which both of its blocks share.
    const char* colours[] = {"Pair 0", "Pair 1", "Pair 2", "Pair 0"};
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE("pair " + std::to_string(y));
        const engine::MaterialPtr m = engine::MaterialRef(colours[y]).Get();
        EXPECT_EQ(At({0, y})->BlockMaterial, m);
        EXPECT_EQ(At({2, y})->BlockMaterial, m);
        EXPECT_EQ(At({0, y})->OriginalItem.Get(), Kind(*config, y % 3));
    }
    EXPECT_EQ(sequence->LinksCount(), 4);
}

TEST_F(BoardTest, BarSlotsAreMadeOnlyWithTheBarOnAndItemsToShow) {
    struct Case {
        bool enableBar;
        bool spawnItems;
        bool items;
        bool slots;
    };
    // The last two cases each switch off one condition: without the bar the items are still there
    // but have no slots, and without items the bar has nothing to show.
    const Case cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("EnableBar ") + (c.enableBar ? "on" : "off") + ", items " + (c.spawnItems ? "on" : "off"));
        // Every case needs a board of its own, so the fixture is set up again here and taken down
        // at the end of the pass.
        SetUp();
        remote->Data.EnableBar = c.enableBar;
        config->SpawnItemsInBlocks = c.spawnItems;
        std::vector<std::string> icons;
        engine::SceneObject* bar = engine::CreateObject("Bar");
        // The hook is static and refers to icons and bar of this pass, so it is valid only until
        // the pass ends; each pass sets its own.
        GameSequence::CreateBarItem = [&](const std::string& icon) {
            icons.push_back(icon);
            auto* slot = engine::CreateObject("Slot", &bar->GetTransform())->AddComponent<BarItem>();
            engine::Sprite sprite;
            sprite.name = icon;
            slot->Setup(sprite);
            return slot;
        };
        engine::Random::InitState(SeedDrawingFirst(1, 3));
        Build(Rows(3));
        // From a first draw of 1 the kinds run 1, 2, 0. Three names for six blocks also show that
        // a slot is asked for once per pair.
        EXPECT_EQ(icons, c.slots ? (std::vector<std::string>{"icon 1", "icon 2", "icon 0"}) : std::vector<std::string>{});
        for (int y = 0; y < 3; ++y) {
            Block* main = At({0, y});
            Block* partner = At({2, y});
            EXPECT_EQ(main->OriginalItem.Get() != nullptr, c.items);
            EXPECT_EQ(main->BarItem.Get() != nullptr, c.slots);
            EXPECT_EQ(main->BarItem.Get(), partner->BarItem.Get()) << "the pair shares its slot";
            if (c.slots) {
                EXPECT_EQ(main->BarItem->Icon().name, icons[static_cast<size_t>(y)]);
            }
        }
        TearDown();
    }
}

TEST_F(BoardTest, EveryInitialisedBlockLeavesOneMarkerAndEveryPairOneLink) {
    config->ReferenseScale = 0.5f;  // one scale for every width: 0.5
    config->SecondReferenseScale = 0.5f;
    Build(Rows(2));
    const float s = sequence->LevelScaleFactor;
    ASSERT_FLOAT_EQ(s, 0.5f);

    const auto markers = RootsNamed(content::CELL_MARKER_TEMPLATE);
    ASSERT_EQ(markers.size(), sequence->Blocks().size()) << "obstacles leave markers too";
    std::map<std::pair<float, float>, int> markedAt;
    for (engine::SceneObject* m : markers) {
        const engine::Vec3 p = m->GetTransform().Position();
        EXPECT_EQ(p.z, 0);
        // The key is the exact pair of floats, so a marker must stand at precisely the cell's
        // world position; the smallest rounding difference would fail the check below.
        ++markedAt[{p.x, p.y}];
        EXPECT_FLOAT_EQ(m->GetTransform().LocalScale().x, s);
    }
    // A cell without a marker reads as 0, because looking up a missing key inserts it. With the
    // equal counts above, one marker at each position leaves none over.
    for (const engine::Vec3& w : sequence->WorldPositions()) EXPECT_EQ((markedAt[{w.x, w.y}]), 1);

    for (const auto& ref : sequence->Blocks()) {
        BlockBase* b = ref.Get();
        EXPECT_TRUE(b->Inited);
        ASSERT_NE(b->Collider3D.Get(), nullptr) << "the pointer's target on the block's child";
        EXPECT_NE(&b->Collider3D->Object(), &b->Object());
        EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, s);
        const auto* box = dynamic_cast<engine::BoxCollider2D*>(b->Collider());
        ASSERT_NE(box, nullptr);
        // The rounding of the collider's edge has to shrink with the board: 0.05 * 0.5 = 0.025
        // here.
        EXPECT_FLOAT_EQ(box->EdgeRadius(), 0.05f * s);
    }

    const auto links = RootsNamed(content::LINK_TEMPLATE);
    ASSERT_EQ(links.size(), 2u);
    for (int y = 0; y < 2; ++y) {
        Block* main = At({0, y});
        Block* partner = At({2, y});
        // Partners stand two cells apart, so at scale 0.5 the reach is 1 + 0.025 = 1.025: the
        // distance between them plus a small slack that scales too.
        EXPECT_FLOAT_EQ(main->MaxDistance, 2 * s + 0.05f * s);
        // The tolerance is for angles read back as floats. Only 0, 90 and 180 degrees are
        // accepted.
        const float turn = main->GetTransform().EulerAngles().z;
        EXPECT_TRUE(std::abs(turn) < 0.01f || std::abs(turn - 90) < 0.01f || std::abs(turn - 180) < 0.01f) << turn;
        // This relies on the links appearing among the roots in the order of the pairs.
        Link* link = links[static_cast<size_t>(y)]->GetComponent<Link>();
        EXPECT_TRUE(link->_inited);
        EXPECT_EQ(link->_firstBlock.Get(), main);
        EXPECT_EQ(link->_secondBlock.Get(), partner);
        EXPECT_FLOAT_EQ(link->GetTransform().LocalScale().x, s);
    }

    // One frame later the main block ties the pair with its rope; the partner's stays off.
    Block* main = At({0, 0});
    int inits = 0;
    // Subscribed after Build and before the first frame, so the count shows that the event comes
    // with that frame and not during the build.
    main->OnInit += engine::Delegate<Block*>::Make(this, 1, [&](Block* b) { inits += b == main; });
    auto* rope = main->GetComponent<engine::DistanceJoint2D>();
    EXPECT_FALSE(rope->Enabled());
    Frames(1);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(main->IsInited());
    EXPECT_TRUE(rope->Enabled());
    EXPECT_EQ(rope->ConnectedBody(), At({2, 0})->Rigidbody());
    // The rope is as long as the pair's reach, so it holds the partners together only at the limit
    // and leaves them free within it.
    EXPECT_FLOAT_EQ(rope->Distance(), main->MaxDistance);
    EXPECT_FALSE(At({2, 0})->GetComponent<engine::DistanceJoint2D>()->Enabled());
}

}  // namespace
}  // namespace boardtest
