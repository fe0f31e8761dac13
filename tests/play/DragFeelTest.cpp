// How closely a dragged block follows the finger, measured as a player feels it: the distance
// between the finger and the block on the frame drawn, while a free block is swept across the
// board at a slow, an ordinary and a quick finger speed, and how soon it stands under a finger
// that has stopped. The figures are printed (in cells) so that a change of the board's feel can
// be compared before and after.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "content/LevelScene.h"
#include "gameplay/Links/Link.h"
#include "presentation/LinkStrain.h"

namespace playtest {
namespace {

using engine::TouchPhase;

const std::string kFixtures = std::string(TETHER_SOURCE_DIR) + "/tests/fixtures/feel/";

struct Lag {
    float mean = 0, most = 0;        // behind, while the finger moves (once past the drag distance)
    float offMean = 0, offMost = 0;  // off the finger, the same frames
    int settleFrames = -1;           // after it stops, until the block is within 0.02 of its point
    float offStopped = 0;            // off the stopped finger, a second later
};

// The level scene as the game builds it from its file, seen through the level's own camera, on
// phone's screen (the one the other play tests use: the drag distance is taken from the first
// screen a process sees).
class DragFeelTest : public PlayTest {
protected:
    void PlayLevel(const std::string& name) {
        engine::SceneManager::Get().SetBuildList({{name, [this, name](engine::Scene&) {
                                                       content::BuildLevelScene(kFixtures + name);
                                                       engine::SceneObject* services = engine::CreateObject("Services");
                                                       input = services->AddComponent<InputService>();
                                                       game = services->AddComponent<RecordingGame>();
                                                   }}});
        engine::SceneManager::Get().SetActiveScene(engine::SceneManager::Get().LoadScene(0));
        FramesUntil([this] {
            sequence = GameSequence::Instance.Get();
            return sequence && !sequence->Blocks().empty();
        });
        ASSERT_TRUE(sequence && !sequence->Blocks().empty());
        Frames(5);
    }
    Block* BlockAt(GridPosition g) const {
        for (const auto& ref : sequence->Blocks())
            if (auto* b = dynamic_cast<Block*>(ref.Get()); b && b->StartGridPosition == g) return b;
        ADD_FAILURE() << "no matching block at " << g.x << "," << g.y;
        return nullptr;
    }

    // Sweeps the block at (0, 0) `cells` straight down at `cellsPerSecond`, one touch a frame.
    Lag Sweep(float cellsPerSecond, float cells = 3.0f) {
        PlayLevel("Open.json");
        Block* block = BlockAt({0, 0});
        if (!block) return {};
        const float s = sequence->LevelScaleFactor;
        const Vec2 from = block->Position();
        const Vec2 to = from + Vec2(0, -cells * s);
        const int frames = std::max(1, static_cast<int>(std::lround(cells / cellsPerSecond * 60)));
        Touch(TouchPhase::Began, from);
        Frames(1);
        Lag lag;
        int counted = 0;
        for (int i = 1; i <= frames; ++i) {
            const Vec2 finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            Touch(TouchPhase::Moved, finger);
            Frames(1);
            EXPECT_FALSE(block->ConnectToBlock) << "the sweep let the pair see each other";
            if (glm::distance(finger, from) <= Block::SCREEN_DRAG_DISTANCE()) continue;
            const float behind = glm::distance(block->Position(), block->DragTarget) / s;
            const float off = glm::distance(block->Position(), finger) / s;
            lag.mean += behind;
            lag.most = std::max(lag.most, behind);
            lag.offMean += off;
            lag.offMost = std::max(lag.offMost, off);
            ++counted;
        }
        if (counted) {
            lag.mean /= static_cast<float>(counted);
            lag.offMean /= static_cast<float>(counted);
        }
        for (int i = 1; i <= 60; ++i) {
            Touch(TouchPhase::Moved, to);
            Frames(1);
            if (lag.settleFrames < 0 && glm::distance(block->Position(), block->DragTarget) / s < 0.02f)
                lag.settleFrames = i;
        }
        lag.offStopped = glm::distance(block->Position(), to) / s;
        Release(to);
        return lag;
    }
};

TEST_F(DragFeelTest, AFreeBlockStaysUnderTheFinger) {
    struct Case {
        const char* name;
        float cellsPerSecond;
    };
    // An ordinary drag crosses a cell in a fifth of a second.
    const Case cases[] = {{"slow", 2}, {"ordinary", 5}, {"quick", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Lag lag = Sweep(c.cellsPerSecond);
        std::printf("drag lag, %-8s finger (%4.1f cells/s): behind mean %.3f, most %.3f; off the finger mean %.3f, "
                    "most %.3f; at its point %d frames after the finger stops, then %.3f off it (cells)\n",
                    c.name, c.cellsPerSecond, lag.mean, lag.most, lag.offMean, lag.offMost, lag.settleFrames,
                    lag.offStopped);
        // The block is drawn a frame behind the finger at the least: the drag step reads the
        // finger after one physics step and the body moves in the next.
        const float oneFrame = c.cellsPerSecond / 60;
        EXPECT_LT(lag.mean, oneFrame * 2.0f) << "more than two frames of the finger's travel behind";
        EXPECT_LT(lag.most, oneFrame * 3.0f);
        EXPECT_GE(lag.settleFrames, 0) << "never came to its point";
        EXPECT_LE(lag.settleFrames, 4);
        EXPECT_LT(lag.offStopped, 0.03f) << "the block rests beside a finger that has stopped";
        TearDown();
    }
}

TEST_F(DragFeelTest, ABlockHeldBackByItsLinkStopsShortAndItsLinkShowsIt) {
    // The partner is boxed in on every side: pulled straight away from it, the block stops at the
    // link's length while the finger goes on, and the link shows the strain within a few frames.
    PlayLevel("Held.json");
    Block* block = BlockAt({0, 1});
    ASSERT_NE(block, nullptr);
    LinkStrain* strain = nullptr;
    for (engine::SceneObject* root : engine::SceneManager::Get().ActiveScene()->Roots())
        if (auto* l = root->GetComponent<LinkStrain>(); l && l->_link && l->_link->_firstBlock.Get() == block) strain = l;
    ASSERT_NE(strain, nullptr);
    const float s = sequence->LevelScaleFactor;
    const Vec2 from = block->Position();
    const Vec2 partner = block->ConnectedBlock()->Position();
    Touch(TouchPhase::Began, from);
    Frames(1);
    int strainedAt = -1;
    for (int i = 1; i <= 40; ++i) {
        Touch(TouchPhase::Moved, from + Vec2(-1.5f * s, 0) * std::min(1.0f, static_cast<float>(i) / 15));
        Frames(1);
        if (strainedAt < 0 && strain->Held() > 0.5f) strainedAt = i;
    }
    const float reach = glm::distance(block->Position(), partner);
    std::printf("held back: the block stands %.3f cells beyond the link's length; the strain shows from frame %d\n",
                (reach - block->MaxDistance) / s, strainedAt);
    EXPECT_LT(reach, block->MaxDistance + 0.1f * s) << "the link let the block go";
    EXPECT_GT(strain->Held(), 0.9f);
    EXPECT_GT(strainedAt, 0);
    EXPECT_LE(strainedAt, 15) << "the strain shows only after the finger has stopped";
    Release(block->Position());
}

}  // namespace
}  // namespace playtest
