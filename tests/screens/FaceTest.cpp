/*
 * Checks which face design a block shows, that the shown face stands upright and that the pair's
 * distance drives its animation. The first two tests build a small board, let a few frames pass so
 * that the blocks initialise, and then inspect the Face components below each block. The last one
 * assembles a block and a face by hand, raises the block's OnInit itself and from then on writes a
 * distance, runs a frame and reads the animator's parameter back.
 */
#include <string>
#include <vector>

#include "content/templates/BlockFaces.h"
#include "engine/random/Random.h"
#include "gameplay/BoardFixture.h"
#include "presentation/Face.h"

namespace {

using boardtest::BoardTest;
using boardtest::Shape;

// A quaternion and its negative describe the same rotation, so w may be 1 or -1 for no turn at
// all; hence the absolute value. Any real turn brings it below 1.
bool Upright(const engine::Transform& t) {
    const engine::Quat q = t.Rotation();
    return std::abs(std::abs(q.w) - 1) < 1e-5f;
}

class FaceTest : public BoardTest {
protected:
    // Two pairs side by side, each block with every face design of the template.
    void BuildTwoPairs() { Build(Shape({{1, 1}, {1, 1}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}})); }

    std::vector<Face*> FacesOf(const Block& block) const {
        std::vector<Face*> faces;
        // The flag asks for inactive objects too; without them the hidden designs could not be
        // checked.
        block.Object().GetComponentsInChildren(faces, true);
        return faces;
    }
    std::vector<Block*> AllBlocks() const {
        std::vector<Block*> out;
        for (const auto& ref : sequence->Blocks())
            if (auto* b = dynamic_cast<Block*>(ref.Get())) out.push_back(b);
        return out;
    }
};

TEST_F(FaceTest, OnlyTheDesignTheRemoteConfigurationNamesIsShown) {
    struct Case {
        int32_t faceId;
        std::vector<int32_t> shown;
    };
    // Ids 0 and 1 choose a design each, while 7 and -1 name none and fall back to the sweet face.
    const Case cases[] = {{0, {content::SWEET_FACE_ID}}, {1, {content::GOOGLY_FACE_ID}}, {7, {content::SWEET_FACE_ID}}, {-1, {content::SWEET_FACE_ID}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("FaceID " + std::to_string(c.faceId));
        // The cases need a fresh board, so the fixture is set up and torn down by hand. GoogleTest
        // also does both around the test body, so SetUp and TearDown must each bear running twice
        // in a row.
        SetUp();
        // The id is set before the board is built, so that the faces find it when they start.
        remote->Data.FaceID = c.faceId;
        BuildTwoPairs();
        Frames(3);
        for (Block* block : AllBlocks()) {
            std::vector<int32_t> shown;
            for (Face* face : FacesOf(*block)) {
                if (face->Object().ActiveSelf()) shown.push_back(face->_faceId);
                EXPECT_EQ(face->Inited(), face->Object().ActiveSelf()) << "a hidden design never starts";
            }
            EXPECT_EQ(shown, c.shown);
        }
        TearDown();
    }
}

TEST_F(FaceTest, TheChosenFaceStandsUprightOnATurnedBlockOnceTheBlockHasInitialised) {
    engine::Random::InitState(11);
    BuildTwoPairs();
    std::vector<Block*> blocks = AllBlocks();
    int turned = 0;
    for (Block* b : blocks) turned += !Upright(b->GetTransform());
    // If no block were turned, the faces would be upright without any correction and the checks
    // below would prove nothing.
    ASSERT_GT(turned, 0) << "the seed turned no block; pick another";
    Frames(3);
    for (Block* b : blocks) {
        for (Face* face : FacesOf(*b)) {
            if (!face->Object().ActiveSelf()) continue;
            EXPECT_TRUE(face->Inited());
            EXPECT_TRUE(Upright(face->GetTransform()));
        }
    }
}

// A block that never plays: the test sets its distances.
class MotionTimeTest : public BoardTest {};

TEST_F(MotionTimeTest, MotionTimeFollowsThePairsDistanceAndNeverReachesZeroOrOne) {
    Block* block = nullptr;
    engine::Animator* animator = nullptr;
    Face* face = nullptr;
    {
        engine::BuildScope scope;
        engine::SceneObject* blockObject = engine::CreateObject("Block");
        block = blockObject->AddComponent<Block>();
        engine::SceneObject* faceObject = engine::CreateObject("Face", &blockObject->GetTransform());
        animator = faceObject->AddComponent<engine::Animator>();
        animator->AddParameter("MotionTime");
        face = faceObject->AddComponent<Face>();
        face->_animator = animator;
        // With this minimum and the MaxDistance of 3 set below, the motion time is (distance - 1)
        // / (3 - 1), held between 0.01 and 0.99. A distance of 1.5 gives 0.25; 0.2 would give -0.4
        // and becomes 0.01; 4.5 would give 1.75 and becomes 0.99.
        face->_minDistance = 1;
    }

    Frames(1);  // the face's first frame: it listens to its block
    block->MaxDistance = 3;
    // Raised by hand in place of the block's own initialisation, and only after the frame above,
    // since an event reaches those who already listen.
    block->OnInit.Raise(block);
    ASSERT_TRUE(face->Inited());

    struct Case {
        float distance;
        float motionTime;
    };
    const Case cases[] = {{0.2f, 0.01f}, {1, 0.01f}, {1.5f, 0.25f}, {2, 0.5f}, {3, 0.99f}, {4.5f, 0.99f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        block->CurrentDistance = c.distance;
        Frames(1);
        EXPECT_FLOAT_EQ(animator->GetFloat(Face::MOTION_TIME), c.motionTime);
    }
    // The animator is addressed by hash, so the constant must match the name given to AddParameter
    // above.
    EXPECT_EQ(Face::MOTION_TIME, engine::Animator::StringToHash("MotionTime"));
}

}  // namespace
