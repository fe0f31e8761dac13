#include <cmath>

#include "PlayFixture.h"
#include "engine/render/Renderer.h"
#include "gameplay/Links/Link.h"

namespace playtest {
namespace {

// Two matching blocks placed by hand (never initialised, so they stay where they are put) and
// a link between them.
class LinkTest : public PlayTest {
protected:
    void Pair(Vec2 a, Vec2 b) {
        const engine::SceneObject* prefab = engine::FindTemplate(content::MATCHING_BLOCK_TEMPLATE);
        first = engine::Instantiate(*prefab)->GetComponent<Block>();
        second = engine::Instantiate(*prefab)->GetComponent<Block>();
        first->SetPosition(a);
        second->SetPosition(b);
    }
    // A link of `bones` bones from the board's template, or made by hand with that many.
    Link* MakeLink(int bones = 0) {
        if (bones == 0) return engine::Instantiate(*engine::FindTemplate(content::LINK_TEMPLATE))->GetComponent<Link>();
        engine::BuildScope scope;
        engine::SceneObject* root = engine::CreateObject("Link");
        auto* link = root->AddComponent<Link>();
        for (int i = 0; i < bones; ++i)
            link->_bones.emplace_back(engine::CreateObject("Bone " + std::to_string(i), &root->GetTransform()));
        return link;
    }
    // A controller that only answers the board's scale: it never builds a board.
    void Scale(float s) {
        auto* controller = engine::CreateObject("GameSequence")->AddComponent<GameSequence>();
        controller->SetEnabled(false);
        controller->LevelScaleFactor = s;
    }

    Block* first = nullptr;
    Block* second = nullptr;
};

TEST_F(LinkTest, BonesLieEvenlyAlongThePairBehindTheBoardFacingTheCamera) {
    struct Case {
        float scale;  // 0: no controller, the scale of a block on its own (1)
        Vec2 a, b;
        float depth;
    };
    const Case cases[] = {
        {0, {0, 0}, {4, 0}, -0.55f},
        {0.8f, {0, 0}, {4, 0}, -0.44f},
        {1, {1, 2}, {-3, -1}, -0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SetUp();
        if (c.scale > 0) Scale(c.scale);
        Pair(c.a, c.b);
        Link* link = MakeLink(5);
        link->Init(first, second);
        // Laid out, then laid out again once the second block has moved, and once the link has.
        for (int move = 0; move < 3; ++move) {
            const Vec2 b = move == 0 ? c.b : c.b + Vec2(1, 2);
            if (move == 1) second->SetPosition(b);
            if (move == 2) link->GetTransform().SetPosition({5, 5, 1});
            UntilPhysicsStep();
            const Vec2 along = glm::normalize(b - c.a);
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(i);
                const engine::Transform& bone = link->_bones[static_cast<size_t>(i)]->GetTransform();
                const Vec2 expected = c.a + (b - c.a) * (static_cast<float>(i) / 4);
                EXPECT_NEAR(bone.Position().x, expected.x, 1e-5f);
                EXPECT_NEAR(bone.Position().y, expected.y, 1e-5f);
                EXPECT_NEAR(bone.Position().z, c.depth, 1e-6f);
                // The link's mesh runs along each bone's x axis, its face along y towards the camera.
                EXPECT_NEAR(glm::distance(bone.Right(), Vec3(along, 0)), 0, 1e-5f);
                EXPECT_NEAR(glm::distance(bone.Up(), Vec3(0, 0, -1)), 0, 1e-5f);
            }
        }
        TearDown();
    }
}

TEST_F(LinkTest, StrainReadsTheCurveFromTheRestDistanceToTheFullLengthAndBeyond) {
    // The rest distance is counted in cells: on a board scaled down to 0.5 a pair standing one
    // cell apart reads no strain, as it does at scale 1.
    for (const float scale : {0.0f, 0.5f}) {
        const float s = scale > 0 ? scale : 1;
        SCOPED_TRACE(s);
        SetUp();
        if (scale > 0) Scale(scale);
        Pair({0, 0}, {3 * s, 0});
        Link* link = MakeLink();
        auto* renderer = link->_meshRenderer.Get();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(link->_pullBlendshapeIndex, renderer->sharedMesh->GetBlendShapeIndex("Key 1"));
        ASSERT_GE(link->_pullBlendshapeIndex, 0) << "the template's mesh has the strain shape";
        // A straight line through (0, 0) and (1, 1) that goes on past 1, to see the reading itself.
        link->_pullCurve = engine::AnimationCurve::Linear(0, 0, 2, 2);
        ASSERT_EQ(link->_minDistance, 1) << "the template's rest distance, in cells";
        link->Init(first, second);
        first->MaxDistance = 3 * s;
        struct Case {
            float distance;  // in cells
            float weight;
        };
        for (const Case c : {Case{1, 0}, Case{3, 100}, Case{4, 150}, Case{2, 50}}) {
            SCOPED_TRACE(c.distance);
            first->CurrentDistance = c.distance * s;
            Frames(1);
            EXPECT_NEAR(renderer->GetBlendShapeWeight(link->_pullBlendshapeIndex), c.weight, 1e-3f);
        }
        TearDown();
    }
}

TEST_F(LinkTest, BoardsScaledAboveOneKeepTheTemplateSize) {
    const float templateScale = engine::FindTemplate(content::LINK_TEMPLATE)->GetTransform().LocalScale().x;
    struct Case {
        float s, expected;
    };
    for (const Case c : {Case{1.3f, 1}, Case{0.8f, 0.8f}, Case{1, 1}}) {
        SCOPED_TRACE(c.s);
        SetUp();
        Scale(c.s);
        Pair({0, 0}, {2, 0});
        Link* link = MakeLink();
        link->Init(first, second);
        EXPECT_FLOAT_EQ(link->GetTransform().LocalScale().x, templateScale * c.expected);
        EXPECT_FLOAT_EQ(link->GetTransform().LocalScale().z, templateScale * c.expected);
        TearDown();
    }
}

TEST_F(LinkTest, TheLinkGoesWithEitherBlock) {
    for (int hidden = 0; hidden < 2; ++hidden) {
        SCOPED_TRACE(hidden == 0 ? "first" : "second");
        SetUp();
        Pair({0, 0}, {2, 0});
        Link* link = MakeLink();
        link->Init(first, second);
        UntilPhysicsStep();
        ASSERT_TRUE(Shown(link));
        (hidden == 0 ? first : second)->Object().SetActive(false);
        UntilPhysicsStep();
        EXPECT_FALSE(Shown(link));
        TearDown();
    }
}

TEST_F(PlayTest, AMergedPairTakesItsLinkAlong) {
    Play(boardtest::Shape({{1, 4, 1}}, {{0, 0}}, {{2, 0}}));
    std::vector<Link*> links;
    for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
        if (auto* l = root->GetComponent<Link>()) links.push_back(l);
    ASSERT_EQ(links.size(), 1u);
    Frames(5);
    ASSERT_TRUE(Shown(links[0]));
    const auto& bones = links[0]->_bones;
    EXPECT_NEAR(glm::distance(Vec2(bones.front()->GetTransform().Position()), At({0, 0})->Position()), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(Vec2(bones.back()->GetTransform().Position()), At({2, 0})->Position()), 0, 1e-5f);
    At<BlockBase>({1, 0})->Object().SetActive(false);
    ASSERT_GE(FramesUntil([&] { return sequence->MergesCount() == 1; }), 0);
    UntilPhysicsStep();
    EXPECT_FALSE(Shown(links[0]));
}

}  // namespace
}  // namespace playtest
