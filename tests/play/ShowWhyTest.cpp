// What the board shows of a move that fails: the link's strain while a held-back block is
// dragged, the corridor the pair needs, and the blocks flashed that stand in it.
#include <cmath>

#include "PlayFixture.h"
#include "engine/render/Renderer.h"
#include "gameplay/Links/Link.h"
#include "presentation/LinkStrain.h"
#include "presentation/PairHints.h"

namespace playtest {
namespace {

using engine::TouchPhase;

// A pair in the middle row with freeze blocks around the partner on every side but the top-left.
ShapeGrid Boxed() { return boardtest::Shape({{0, 0, 4, 0}, {1, 4, 1, 4}, {0, 0, 4, 0}}, {{0, 1}}, {{2, 1}}); }

class ShowWhyTest : public PlayTest {
protected:
    // The board with the hints the level scene adds.
    void PlayWithHints(const ShapeGrid& shape) {
        Play(shape);
        hints = sequence->Object().AddComponent<PairHints>();
        hints->_corridorTemplate = engine::TemplateRef(content::CORRIDOR_HINT_TEMPLATE);
        hints->_markTemplate = engine::TemplateRef(content::BLOCKER_MARK_TEMPLATE);
        Frames(3);
    }
    static LinkStrain* StrainOf(const Block& main) {
        for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
            if (auto* s = root->GetComponent<LinkStrain>(); s && s->_link && s->_link->_firstBlock.Get() == &main)
                return s;
        return nullptr;
    }
    static float Thickness(const LinkStrain& s) { return s._link->_bones.front()->GetTransform().LocalScale().z; }

    PairHints* hints = nullptr;
};

TEST_F(ShowWhyTest, TheLinkStrainsOnlyWhileItHoldsTheDraggedBlockBackFromTheFinger) {
    struct Case {
        const char* name;
        ShapeGrid shape;
        Vec2 pull;  // in cells, from the dragged block's place
        bool held;
    };
    const Case cases[] = {
        // The partner is boxed in by freeze blocks: pulled away from it, the link stops the block.
        {"pulled away from a boxed-in partner", Boxed(), {-1.5f, 0.3f}, true},
        // Towards the partner's side the link slackens.
        {"pushed towards its partner", Boxed(), {0.6f, -0.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PlayWithHints(c.shape);
        Block* block = At({0, 1});
        LinkStrain* strain = StrainOf(*block);
        ASSERT_NE(strain, nullptr);
        auto* renderer = strain->_link->_meshRenderer.Get();
        const float restThickness = Thickness(*strain);
        const engine::Color restColor = renderer->PropertyBlock().GetColor(engine::Material::kAlbedoColor);
        const float s = sequence->LevelScaleFactor;
        const Vec2 from = block->Position();
        Touch(TouchPhase::Began, from);
        Frames(1);
        float most = 0;
        for (int i = 1; i <= 40; ++i) {
            Touch(TouchPhase::Moved, from + c.pull * s * std::min(1.0f, static_cast<float>(i) / 20));
            Frames(1);
            most = std::max(most, strain->Held());
        }
        ASSERT_FALSE(block->ConnectToBlock);
        if (c.held) {
            EXPECT_GT(most, 0.8f);
            EXPECT_GT(Thickness(*strain), restThickness * 1.5f) << "the held link thickens";
            const engine::Color now = renderer->PropertyBlock().GetColor(engine::Material::kAlbedoColor);
            EXPECT_LT(now.g, restColor.g - 0.2f) << "and runs hot";
        } else {
            EXPECT_EQ(most, 0) << "a slack link shows no strain";
        }
        Release(block->Position());
        Frames(30);
        EXPECT_EQ(strain->Held(), 0) << "let go, the strain is gone";
        EXPECT_FLOAT_EQ(Thickness(*strain), restThickness);
        TearDown();
    }
}

TEST_F(ShowWhyTest, ABlockInThePairsCorridorIsFlashedWhenTheFingerLetsGoAndThePairStaysApart) {
    // A moving block stands between the pair; a freeze block beside the corridor does not.
    PlayWithHints(boardtest::Shape({{1, 2, 1}, {0, 4, 0}}, {{0, 0}}, {{2, 0}}));
    Block* block = At({0, 0});
    BlockBase* inTheWay = At<BlockBase>({1, 0});
    const std::vector<BlockBase*> blockers = PairHints::BlockersBetween(*block);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_TRUE(blockers[0] == inTheWay) << "the moving block, not the freeze block beside the corridor";

    const Vec2 from = block->Position();
    Touch(TouchPhase::Began, from);
    Frames(1);
    Touch(TouchPhase::Moved, from + Vec2(-0.1f, 0.1f));
    Frames(2);
    ASSERT_TRUE(block->IsDrag);
    ASSERT_NE(hints->Corridor(), nullptr);
    EXPECT_TRUE(hints->Corridor()->IsActiveInHierarchy()) << "the corridor shows while the block is dragged";
    const engine::Transform& band = hints->Corridor()->GetTransform();
    EXPECT_NEAR(band.LocalScale().x, glm::distance(block->Position(), block->ConnectedBlock()->Position()), 0.02f);
    EXPECT_NEAR(band.LocalScale().y, 0.9f * sequence->LevelScaleFactor, 1e-5f) << "as wide as the three rays reach";
    EXPECT_TRUE(hints->Marks().empty());

    Release(from);
    Frames(3);
    EXPECT_FALSE(hints->Corridor()->IsActiveInHierarchy());
    ASSERT_EQ(hints->Marks().size(), 1u);
    EXPECT_EQ(hints->Marks()[0]->Target.Get(), inTheWay);
    // It pulses, then goes.
    float brightest = 0;
    const engine::Ref<BlockerMark> mark = hints->Marks()[0];
    for (int i = 0; i < 90 && mark; ++i) {
        Frames(1);
        if (mark) brightest = std::max(brightest, BlockerMark::Strength(mark->Age(), mark->_duration));
    }
    EXPECT_GT(brightest, 0.8f);
    EXPECT_FALSE(mark) << "the mark has gone";
}

TEST_F(ShowWhyTest, APairThatConnectsFlashesNothing) {
    // Dragged up off the board, the block pulls its partner up past the freeze block between
    // them until the two see each other.
    PlayWithHints(boardtest::Shape({{0, 0, 0}, {1, 4, 1}}, {{0, 1}}, {{2, 1}}));
    Block* block = At({0, 1});
    const Vec2 from = block->Position();
    Touch(TouchPhase::Began, from);
    Frames(1);
    bool connected = false;
    for (int i = 1; i <= 40 && !connected; ++i) {
        Touch(TouchPhase::Moved, from + Vec2(0, 2.0f * sequence->LevelScaleFactor) * std::min(1.0f, static_cast<float>(i) / 20));
        Frames(1);
        connected = block->ConnectToBlock;
    }
    ASSERT_TRUE(connected);
    Release(block->Position());
    Frames(3);
    EXPECT_TRUE(hints->Marks().empty());
}

}  // namespace
}  // namespace playtest
