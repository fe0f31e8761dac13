/*
 * Runs the storage layer against real files in a data folder of each test's own and compares exact
 * file texts, log counts and in-memory levels. Requesting a storage reads its file once and keeps
 * the object, so a test puts the file in place before the first request and calls NewProcess or
 * Fresh to force another read. A file that cannot be used gives level 1, and the save that follows
 * moves it aside before writing. The log runs on through a whole test, so its counts add up unless
 * the test clears it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "services/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;
using Tarvo::Storages::Storages;
namespace fs = std::filesystem;

using StorageTest = ServicesTest;

TEST_F(StorageTest, FirstRunStartsAtLevelOneAndWritesNothingUntilSaved) {
    GameStorage& storage = Storages::Get<GameStorage>();
    EXPECT_EQ(storage.Data.Level, 1);
    EXPECT_EQ(storage.Name, "GameStorage");
    EXPECT_EQ(Storages::FullPath<GameStorage>(), SavePath());
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(log.entries.size(), 0u) << LogText();

    // Two requests, one object.
    Storages::Get<GameStorage>().Data.Level = 2;
    EXPECT_EQ(&Storages::Get<GameStorage>(), &storage);
    ASSERT_TRUE(Storages::Save<GameStorage>());
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");

    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"GameStorage.json"});

    // A new process reads it back.
    NewProcess();
    EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, 2);
}

TEST_F(StorageTest, SaveOfAStorageNeverRequestedWritesBackWhatItReadsAndKeepsNothing) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
        const char* written;
    };
    const std::vector<Case> cases = {
        {"no file: the defaults", nullptr, "{\"Level\":1}"},
        {"a saved level", "{\"Level\":5}", "{\"Level\":5}"},
        {"unknown members are dropped", "{\"Level\":4,\"Coins\":9}", "{\"Level\":4}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round ends with a kept storage at level 9; without this the save would
        // write that instead of reading the new file.
        Fresh();
        if (c.file) WriteFile(SavePath(), c.file);
        ASSERT_TRUE(Storages::Save<GameStorage>());
        EXPECT_EQ(ReadFile(SavePath()), c.written);
        // Not kept: the next request reads the file again.
        WriteFile(SavePath(), "{\"Level\":9}");
        // Had the save kept its object, this would answer the level just written, such as 5, and
        // not 9.
        EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, 9);
    }
}

TEST_F(StorageTest, UnreadableFileStartsFromTheDefaultsAndIsMovedAsideBeforeTheNextSave) {
    struct Case {
        const char* name;
        // A std::string because one case starts with a zero byte, where a C string would end; that
        // case passes its length of 4.
        std::string file;
        const char* why;  // part of the logged error
    };
    // A level past 32 bits is refused, not cut down: 4294967296 is 2^32 and would become 0. Zero
    // and -3 do parse as numbers and fail on the range alone, which is why they log another text.
    const std::vector<Case> cases = {
        {"empty", "", "GameStorage.json"},
        {"not JSON", "{\"Level\":", "GameStorage.json"},
        {"cut off mid-write", "{\"Lev", "GameStorage.json"},
        {"a string level", "{\"Level\":\"7\"}", "Level"},
        {"a fractional level", "{\"Level\":2.5}", "Level"},
        {"past 32 bits", "{\"Level\":4294967296}", "Level"},
        {"level zero", "{\"Level\":0}", "expected a level number from 1"},
        {"a negative level", "{\"Level\":-3}", "expected a level number from 1"},
        {"an array", "[7]", "GameStorage.json"},
        {"binary junk", std::string("\x00\xff\xfe{", 4), "GameStorage.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        log.entries.clear();
        WriteFile(SavePath(), c.file);

        EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, 1);
        EXPECT_EQ(Logged(engine::LogType::Error, c.why), 1) << LogText();
        EXPECT_EQ(Logged(engine::LogType::Error, "moved aside"), 1) << LogText();
        // Nothing moves until something is written.
        EXPECT_EQ(ReadFile(SavePath()), c.file);
        EXPECT_FALSE(fs::exists(Folder() / "GameStorage.json.bad"));

        Storages::Get<GameStorage>().AdvanceLevel();
        ASSERT_TRUE(Storages::Save<GameStorage>());
        EXPECT_EQ(ReadFile(Folder() / "GameStorage.json.bad"), c.file);
        EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":2}");
        // The load's error announces the move and the save's warning reports it; counting by type
        // keeps the two apart.
        EXPECT_EQ(Logged(engine::LogType::Warning, "moved aside"), 1) << LogText();

        // Only that one save moves it: the next overwrites its own good file.
        ASSERT_TRUE(Storages::Save<GameStorage>());
        EXPECT_FALSE(fs::exists(Folder() / "GameStorage.json.bad.1"));
    }
}

TEST_F(StorageTest, EarlierBadCopiesAreNeverOverwritten) {
    const std::vector<std::string> bad = {"first", "second", "third"};
    for (const std::string& text : bad) {
        // NewProcess rather than Fresh, since the bad copies of earlier rounds must stay in the
        // folder. It also drops the good storage, so the next request reads the new text.
        NewProcess();
        WriteFile(SavePath(), text);
        Storages::Get<GameStorage>();
        ASSERT_TRUE(Storages::Save<GameStorage>());
    }
    EXPECT_EQ(ReadFile(Folder() / "GameStorage.json.bad"), "first");
    EXPECT_EQ(ReadFile(Folder() / "GameStorage.json.bad.1"), "second");
    EXPECT_EQ(ReadFile(Folder() / "GameStorage.json.bad.2"), "third");
}

TEST_F(StorageTest, SomethingThatIsNotAFileIsUnreadableAndNeverOpened) {
    // A folder, and a FIFO, which would block a plain open until a writer came.
    fs::create_directories(SavePath());
    EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, 1);
    EXPECT_EQ(Logged(engine::LogType::Error, "not a regular file"), 1) << LogText();

    Fresh();
    // Fresh has removed the folder, and mkfifo does not create parents.
    fs::create_directories(Folder());
    ASSERT_EQ(::mkfifo(SavePath().c_str(), 0644), 0);
    EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, 1);
    // Two by now: the folder's error from above is still in the log.
    EXPECT_EQ(Logged(engine::LogType::Error, "not a regular file"), 2) << LogText();
    ASSERT_TRUE(Storages::Save<GameStorage>());
    // Still a FIFO under the new name: the entry is renamed, not copied, since copying would mean
    // opening it.
    EXPECT_EQ(fs::status(Folder() / "GameStorage.json.bad").type(), fs::file_type::fifo);
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":1}");
}

TEST_F(StorageTest, FailedWriteIsReportedAndKeepsTheProgressInMemory) {
    // The data folder's place is taken by a file, so no folder can be made there.
    WriteFile(Folder() / "blocked", "x");
    platform::SetDataFolder(Folder() / "blocked" / "tether");
    Storages::Get<GameStorage>().Data.Level = 3;
    EXPECT_FALSE(Storages::Save<GameStorage>());
    EXPECT_EQ(Logged(engine::LogType::Error, "cannot create the folder"), 1) << LogText();
    EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, 3);

    // Once the folder can be written the next save goes through.
    platform::SetDataFolder(Folder());
    // The same object now goes to the new place, so the path is worked out at the save and not
    // fixed by the first request.
    EXPECT_TRUE(Storages::Save<GameStorage>());
    EXPECT_EQ(ReadFile(SavePath()), "{\"Level\":3}");
}

TEST_F(StorageTest, TemporaryFilesOfKilledWritersAreCleared) {
    // A pid above any the kernel hands out stands for a writer killed mid-save.
    const fs::path stale = Folder() / "GameStorage.json.tmp-2147483646";
    // The parent process is alive while the test runs, so its pid stands for a writer still at
    // work.
    const fs::path live = Folder() / ("GameStorage.json.tmp-" + std::to_string(::getppid()));
    WriteFile(stale, "{\"Lev");
    WriteFile(live, "{\"Level\":8}");
    ASSERT_TRUE(Storages::Save<GameStorage>());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));  // its writer may still rename it
}

TEST_F(StorageTest, LevelStopsAtTheLargestNumberInsteadOfOverflowing) {
    GameStorage& storage = Storages::Get<GameStorage>();
    const int32_t max = std::numeric_limits<int32_t>::max();
    // One step below 2147483647: the first advance reaches it, the second answers false and leaves
    // the level as it is.
    storage.Data.Level = max - 1;
    EXPECT_TRUE(storage.AdvanceLevel());
    EXPECT_EQ(storage.Data.Level, max);
    EXPECT_FALSE(storage.AdvanceLevel());
    EXPECT_EQ(storage.Data.Level, max);
    ASSERT_TRUE(Storages::Save<GameStorage>());
    NewProcess();
    EXPECT_EQ(Storages::Get<GameStorage>().Data.Level, max);
}

}  // namespace
