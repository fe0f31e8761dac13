// The scripted play-through level, played from its timeline of touches inside the test: the
// board from its level file with the shipped configuration and templates, the real input
// service, and a game service that notes the victory.
#include <cstring>
#include <string>

#include "PlayFixture.h"
#include "content/LevelScene.h"
#include "engine/app/Script.h"
#include "engine/random/Random.h"

namespace playtest {
namespace {

// File names are appended directly, so the closing slash is needed.
const std::string kFixtures = std::string(TETHER_SOURCE_DIR) + "/tests/fixtures/playthrough/";

// The hash covers block positions, shown flags and the merge count. Victories and the victory
// frame are kept beside it and have to be compared on their own.
struct EndState {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over what the board ended as
    int merges = 0;
    int victories = 0;
    // Stays -1 when no victory was seen.
    int victoryFrame = -1;

    void Mix(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Raw bytes are hashed in order, so two runs match only if every float agrees bit for bit.
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
};

EndState Play(uint32_t seed, bool withScript, int frames = 600) {
    engine::ResetEngine();
    // Seeded before the level is loaded, so that anything random in building it repeats too.
    engine::Random::InitState(seed);
    engine::Screen::SetSize(1080, 1920);
    content::RegisterBoardTemplates();
    RecordingGame* game = nullptr;
    // The builder sets game through the captured reference. The frame loop reads game unchecked,
    // so the scene has to be loaded before the first frame.
    engine::SceneManager::Get().SetBuildList({{"Playthrough", [&game](engine::Scene&) {
                                                   content::BuildLevelScene(kFixtures + "Playthrough.json");
                                                   engine::SceneObject* services = engine::CreateObject("Services");
                                                   services->AddComponent<InputService>();
                                                   game = services->AddComponent<RecordingGame>();
                                               }}});
    engine::SceneManager::Get().SetActiveScene(engine::SceneManager::Get().LoadScene(0));
    engine::InputScript script;
    std::string error;
    // A failed load is recorded but does not stop the run, as a fatal assertion cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(script.Load(kFixtures + "Playthrough.script.json", error)) << error;

    EndState end;
    for (int frame = 1; frame <= frames; ++frame) {
        // Touches go in before the frame that is to read them, and frames count from 1.
        if (withScript) script.Apply(frame);
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        if (end.victoryFrame < 0 && !game->victories.empty()) end.victoryFrame = frame;
    }
    const GameSequence* sequence = GameSequence::Instance.Get();
    EXPECT_NE(sequence, nullptr);
    if (!sequence) return end;
    for (const auto& ref : sequence->Blocks()) {
        const BlockBase* b = ref.Get();
        const Vec2 p = b->Position();
        // Hidden blocks are mixed in as well, so where a merged block ended also counts.
        const bool shown = b->Object().IsActiveInHierarchy();
        end.Mix(&p, sizeof p);
        end.Mix(&shown, sizeof shown);
    }
    end.merges = sequence->MergesCount();
    end.Mix(&end.merges, sizeof end.merges);
    end.victories = static_cast<int>(game->victories.size());
    return end;
}

TEST(Playthrough, TheTimelineWinsTheLevelAndTheSameSeedAndTouchesEndTheSameWay) {
    const EndState first = Play(7, true);
    EXPECT_EQ(first.merges, 4);
    EXPECT_EQ(first.victories, 1);
    EXPECT_GT(first.victoryFrame, 200) << "won by the touches, not before them";

    const EndState second = Play(7, true);
    EXPECT_EQ(second.hash, first.hash) << "block positions or merges differ between two runs";
    EXPECT_EQ(second.victoryFrame, first.victoryFrame);

    // The control run: same seed and length, no touches, so the merges above must come from the
    // script.
    const EndState untouched = Play(7, false);
    EXPECT_EQ(untouched.merges, 0) << "the level does not play itself";
    EXPECT_EQ(untouched.victories, 0);
    // Leaves no level behind for the tests that follow.
    engine::ResetEngine();
}

}  // namespace
}  // namespace playtest
