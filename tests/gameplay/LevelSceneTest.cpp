/*
 * Whole level scenes are loaded from JSON files here: bad files must be refused with one logged
 * error, and good ones must give a board that plays. Write puts a level text in a folder of the
 * test's own, and Load makes a scene whose build step calls content::BuildLevelScene and keeps its
 * answer in built. Where a board was built, the tests call InitGame before they look at blocks and
 * links, then step frames to watch pairs connect or stay apart. Tests of the level list point
 * content::SetLevelsFolder at the same folder, so TearDown must put the shipped one back.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "BoardFixture.h"
#include "content/LevelScene.h"

namespace boardtest {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;

class LevelSceneTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The process id in the name keeps test processes that run at the same time from writing
        // into, or deleting, each other's files.
        dir = fs::temp_directory_path() / ("tether_levels_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        BoardTest::TearDown();
        // The levels folder is set outside the fixture and outlives it, so a test that moved it to
        // dir would otherwise leave later tests looking in a folder removed on the next line.
        content::SetLevelsFolder(fs::path(TETHER_SOURCE_DIR) / "content" / "levels");
        fs::remove_all(dir);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is closed and its text flushed at the end of this
        // statement, before the path is handed to a reader. An existing file of that name is
        // overwritten.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Loads a level scene built from the file and makes it the active scene.
    engine::Scene* Load(const fs::path& file) {
        // The callback takes file by copy because the build list keeps it after this call returns.
        // It writes to built through this, so the fixture has to outlive any load made from the
        // list.
        engine::SceneManager::Get().SetBuildList({{"Level", [file, this](engine::Scene&) {
                                                       built = content::BuildLevelScene(file);
                                                   }}});
        engine::Scene* scene = engine::SceneManager::Get().LoadScene(0);
        engine::SceneManager::Get().SetActiveScene(scene);
        return scene;
    }
    template <class T>
    static int CountInScene(engine::Scene* scene) {
        // Counts over all roots of the given scene only, so objects that belong to other loaded
        // scenes do not disturb the zero checks.
        int n = 0;
        for (engine::SceneObject* root : scene->Roots()) {
            std::vector<T*> found;
            root->GetComponentsInChildren(found, true);
            n += static_cast<int>(found.size());
        }
        return n;
    }

    fs::path dir;
    // What BuildLevelScene answered at the last load; the tests read it to tell a refusal from a
    // board.
    bool built = false;
};

TEST_F(LevelSceneTest, InconsistentLevelsAreRefusedBeforeAnythingIsBuilt) {
    expectNoErrors = false;
    struct Case {
        const char* text;
        const char* expected;  // after the file name
    };
    // Cells are (x, y), where x indexes Columns and y indexes Rows. In the first case the 1s stand
    // at x = 0, 2 and 3, but From and To name only 0 and 2, so (3, 0) is left without a partner.
    const Case cases[] = {
        {R"({"Width": 5, "Height": 1, "Rows": [{"Columns": [1, 2, 1, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         "cell (3, 0) holds a matching block but is in neither From nor To"},
        {R"({"Width": 5, "Height": 1, "Rows": [{"Columns": [1, 2, 1]}], "From": [[0, 0]], "To": [[1, 0]]})",
         "To[0] names cell (1, 0), which holds no matching block"},
        {R"({"Width": 5, "Height": 1, "Rows": [{"Columns": [1, 3, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         "cell (1, 0) holds 3, for which there is no block template"},
        {R"({"Width": 5, "Height": 1, "Rows": [{"Columns": [1, "2", 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         R"(member "Rows[0].Columns[1]": expected)"},
        {R"({"Width": 5, "Height": 1, "Rows": [{"Columns": [1, 2, 1]}], "From": [[0, 0]], "To": []})", R"("From" lists 1 cells but "To" lists 0)"},
        {R"({"Height": 1, "Rows": [{"Columns": [1, 2, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         R"(missing member "Width")"},
        {R"({"Width": 5, "Height": 100000, "Rows": [{"Columns": [1, 2, 1]}], "From": [[0, 0]], "To": [[2, 0]]})",
         R"(member "Height": expected a whole number from 1 to 64, got 100000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case demands exactly one error, so those of the case before have to go first.
        log.entries.clear();
        engine::Scene* scene = Load(Write("Bad.json", c.text));
        EXPECT_FALSE(built);
        const auto errors = log.Of(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test: the message must open with the file name.
        EXPECT_EQ(errors[0].rfind("Error: Bad.json: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        // The scene itself loads even when the level is refused, so the absence of a sequence and
        // a grid is what shows that no half-built board was left in it.
        EXPECT_EQ(CountInScene<GameSequence>(scene), 0);
        EXPECT_EQ(CountInScene<LevelGrid>(scene), 0);
        EXPECT_EQ(CountInScene<engine::Camera>(scene), 1) << "the scene still shows something";
        engine::SceneManager::Get().UnloadScene(scene);
    }

    log.entries.clear();
    Load(dir / "Missing.json");
    EXPECT_FALSE(built);
    ASSERT_EQ(log.Of(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(engine::LogType::Error)[0].find("Missing.json"), std::string::npos);
}

TEST_F(LevelSceneTest, ABoardTooWideForItsScaleIsRefused) {
    expectNoErrors = false;
    config->SecondReferenseScale = 0.5f;  // 1 at 3 columns, 0.5 at 4: nothing at 5
    // The board is consistent in itself: its two 1s, at x = 0 and x = 4, are paired and the cells
    // between hold another kind. Only the width can cause the refusal.
    Load(Write("Wide.json", R"({"Width": 5, "Height": 1, "Rows": [{"Columns": [1, 2, 2, 2, 1]}], "From": [[0, 0]], "To": [[4, 0]]})"));
    EXPECT_FALSE(built);
    ASSERT_EQ(log.Of(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(engine::LogType::Error)[0].find("Wide.json: level refused: its width gives a scale factor of 0"),
              std::string::npos)
        << log.Of(engine::LogType::Error)[0];
}

TEST_F(LevelSceneTest, AHeadlessRunDragsABlockUntilItsPairConnectsAndMerges) {
    engine::Scene* scene = Load(fs::path(TETHER_SOURCE_DIR) / "tests/gameplay/data/DragToClear.json");
    ASSERT_TRUE(built);
    GameSequence* level = GameSequence::Instance.Get();
    ASSERT_NE(level, nullptr);
    // Instance is shared by all scenes, so this makes sure it is the sequence of the scene just
    // loaded and not one left from elsewhere.
    ASSERT_EQ(level->Object().GetScene(), scene);
    sequence = level;
    level->InitGame();
    // Four blocks and two links mean that every block here belongs to a pair.
    ASSERT_EQ(level->Blocks().size(), 4u);
    EXPECT_EQ(level->LinksCount(), 2);

    Block* main = At({0, 0});
    Block* partner = At({2, 0});
    std::vector<Block*> mergedBy;
    main->OnMerge += engine::Delegate<Block*, Block*>::Make(this, 1, [&](Block* a, Block* b) {
        EXPECT_EQ(b, partner);
        mergedBy.push_back(a);
    });
    // Both pairs stand in each other's way.
    Frames(30);
    // With both pairs still apart after thirty frames, a connection seen later must come from the
    // drag.
    ASSERT_FALSE(main->ConnectToBlock);
    ASSERT_FALSE(At({1, 0})->ConnectToBlock);

    // The finger lifts the main block straight up until the row no longer hides its partner.
    const Vec2 start = main->Position();
    main->StartDrag(start, false);
    Vec2 finger = start;
    const int frames = FramesUntil(
        [&] {
            // Each call lifts the finger by 0.05 up to 4 above the start, which takes about 80
            // calls. After that it holds still, and the rest of the 600 frames lets the block
            // catch up.
            finger.y = std::min(finger.y + 0.05f, start.y + 4);
            Vec2 connectPoint;
            main->Drag(finger, connectPoint);
            return main->ConnectToBlock;
        },
        600);
    ASSERT_GE(frames, 0) << "the path never cleared";
    // Guards against a connection made at the starting place: the block itself must have risen,
    // not just the finger.
    EXPECT_GT(main->Position().y, start.y + 0.5f);
    main->EndDrag(false);
    ASSERT_GE(FramesUntil([&] { return !mergedBy.empty(); }), 0);
    EXPECT_EQ(mergedBy.front(), main);
    EXPECT_TRUE(main->Merging && partner->Merging);
}

TEST_F(LevelSceneTest, ShippedLevelsBuildAndNoPairConnectsBeforeAFingerMoves) {
    const std::vector<engine::BuildEntry> levels = content::LevelBuildEntries();
    ASSERT_GE(levels.size(), 3u);
    for (const engine::BuildEntry& entry : levels) {
        SCOPED_TRACE(entry.name);
        // gtest has already run SetUp once, and this gives each level a fresh fixture, matched by
        // the TearDown at the end of the pass. SetUp and TearDown must therefore bear being called
        // twice in a row. A failed ASSERT leaves the test at once, and gtest's own TearDown then
        // ends the pass.
        SetUp();
        // Widths scaled as the game will scale them.
        config->ReferenseScale = 0.7f;
        config->SecondReferenseWidth = 12;
        config->SecondReferenseScale = 0.3f;
        using engine::TemplateRef;
        config->GridObjectsData.GridObjects = {{TemplateRef(content::MATCHING_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::MOVING_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::DEATH_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::FREEZE_BLOCK_TEMPLATE), {}},
                                               {TemplateRef(content::VOID_BLOCK_TEMPLATE), {}}};
        engine::SceneManager::Get().SetBuildList({entry});
        engine::Scene* scene = engine::SceneManager::Get().LoadScene(0);
        engine::SceneManager::Get().SetActiveScene(scene);
        sequence = GameSequence::Instance.Get();
        ASSERT_NE(sequence, nullptr);
        sequence->InitGame();
        EXPECT_GT(sequence->LevelScaleFactor, 0);
        EXPECT_EQ(sequence->Blocks().size(), sequence->GridPositions().size());
        EXPECT_EQ(sequence->LinksCount(), static_cast<int>(sequence->_grid->ShapeGrid.From.size()));
        // Checking after every single frame also catches a connection that is made and lost again
        // within the 120 frames.
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            for (const auto& b : sequence->Blocks()) {
                const auto* block = dynamic_cast<Block*>(b.Get());
                // Blocks holds kinds that are not Block as well; those have no ConnectToBlock to
                // check.
                if (!block) continue;
                ASSERT_FALSE(block->ConnectToBlock)
                    << CellText(b->StartGridPosition) << " connects on its own at frame " << frame;
            }
        }
        TearDown();
    }
}

TEST_F(LevelSceneTest, TheLevelListNamesEachScene) {
    expectNoErrors = false;
    content::SetLevelsFolder(dir);
    // The middle name leads out of the levels folder and is refused with an error, yet it still
    // takes up index 1, so Three stays at index 2.
    Write("levels.json", R"({"Levels": ["One.json", "../Two.json", "Three.json"]})");
    const auto entries = content::LevelBuildEntries();
    ASSERT_EQ(entries.size(), 3u) << "a bad name keeps its place so later levels keep their build index";
    EXPECT_EQ(entries[0].name, "One");
    EXPECT_EQ(entries[2].name, "Three");
    ASSERT_EQ(log.Of(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(engine::LogType::Error)[0].find(R"(levels.json: member "Levels[1]")"), std::string::npos);

    log.entries.clear();
    // A single name in place of the array spoils the whole list, unlike one bad name within it, so
    // no entries come back at all.
    Write("levels.json", R"({"Levels": "One.json"})");
    EXPECT_TRUE(content::LevelBuildEntries().empty());
    ASSERT_EQ(log.Of(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(engine::LogType::Error)[0].find(R"(levels.json: member "Levels": expected an array)"),
              std::string::npos)
        << log.Of(engine::LogType::Error)[0];
}

// A FIFO once hung the game for ever at the level's load, and /dev/zero as the list read until
// memory ran out; each is refused at once, naming the file.
TEST_F(LevelSceneTest, LevelFilesThatAreNoPlainFilesAreRefusedByName) {
    expectNoErrors = false;
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait for ever.
    // Mode 0644 lets the owner read it, so the refusal is about the kind of file and not about
    // permission.
    ASSERT_EQ(::mkfifo((dir / "Fifo.json").c_str(), 0644), 0);
    // The link has to be followed before the kind is judged, since what matters is the endless
    // device behind it.
    fs::create_symlink("/dev/zero", dir / "Zero.json");
    for (const char* name : {"Fifo.json", "Zero.json"}) {
        SCOPED_TRACE(name);
        log.entries.clear();
        engine::Scene* scene = Load(dir / name);
        EXPECT_FALSE(built);
        const auto errors = log.Of(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("cannot read the level \"") + (dir / name).string() + "\": not a regular file"),
                  std::string::npos)
            << errors[0];
        engine::SceneManager::Get().UnloadScene(scene);
    }

    content::SetLevelsFolder(dir);
    // A relative link target is resolved from the link's own folder, so the second pass reaches
    // the FIFO made above.
    for (const char* target : {"/dev/zero", "Fifo.json"}) {
        SCOPED_TRACE(target);
        log.entries.clear();
        // create_symlink fails on a path that exists, so the link of the pass before must go
        // first. On the first pass there is nothing to remove, which is no error.
        fs::remove(dir / "levels.json");
        fs::create_symlink(target, dir / "levels.json");
        EXPECT_TRUE(content::LevelBuildEntries().empty());
        const auto errors = log.Of(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("cannot read the level list \"") + (dir / "levels.json").string() + "\""),
                  std::string::npos)
            << errors[0];
    }
}

}  // namespace
}  // namespace boardtest
