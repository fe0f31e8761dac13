/*
 * Checks whole-file reads, appends and writes against real files, pipes, folders and Linux device
 * nodes. SetUp gives every test an empty folder and TearDown removes it, so the tests share
 * nothing on disk. Failure comes back as a false result plus an error text, and the tests often
 * pin that text word for word because it must name the path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/File.h"

namespace {

namespace fs = std::filesystem;
using engine::FilePurpose;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Clearing it first drops what a crashed run with the same id left behind.
        dir_ = fs::temp_directory_path() / ("tether_file_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Makes a pipe that nobody opens at the other end, so a plain blocking open of it would wait
    // forever.
    fs::path Fifo(const char* name) const {
        const fs::path p = dir_ / name;
        EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
        return p;
    }
    fs::path dir_;
};

// Each of these once hung the game or ran it out of memory; now each is refused at once, and the
// error names the file.
TEST_F(FileTest, ReadsRefuseWhatIsNoRegularFileWithoutBlocking) {
    fs::create_directories(dir_ / "folder");
    const fs::path fifo = Fifo("level.json");
    struct Case {
        fs::path path;
        const char* cause;
    } const cases[] = {
        {fifo, "not a regular file (a FIFO)"},
        {"/dev/zero", "not a regular file (a character device)"},
        {dir_ / "folder", "not a regular file (a folder)"},
        {dir_ / "missing.json", "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string out = "kept", error;
        EXPECT_FALSE(engine::ReadFile(c.path, FilePurpose::Level, out, error)) << c.path;
        EXPECT_EQ(error, std::string("cannot read the level \"") + c.path.string() + "\": " + c.cause);
        EXPECT_EQ(out, "kept");
    }
}

TEST_F(FileTest, EachPurposeReadsUpToItsCapAndRefusesMore) {
    for (FilePurpose purpose : {FilePurpose::Level, FilePurpose::LevelList, FilePurpose::Save}) {
        const size_t cap = engine::MaxFileBytes(purpose);
        const fs::path p = dir_ / "file";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(cap, 'x');
        std::string out, error;
        EXPECT_TRUE(engine::ReadFile(p, purpose, out, error)) << error;
        EXPECT_EQ(out.size(), cap);

        // One byte past the cap turns the same file from accepted to refused, which pins the limit
        // as inclusive.
        std::ofstream(p, std::ios::binary | std::ios::app) << 'x';
        out = "kept";
        EXPECT_FALSE(engine::ReadFile(p, purpose, out, error));
        EXPECT_EQ(out, "kept");
        EXPECT_NE(error.find(std::string("\"") + p.string() + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("more than the"), std::string::npos) << error;
    }
    // Files the system cannot size ahead (/proc) stop at the cap too.
    std::string out, error;
    // Files under /proc report a size of 0, so a reader that relied on the reported size would
    // return nothing here.
    EXPECT_TRUE(engine::ReadFile("/proc/self/status", FilePurpose::Record, out, error)) << error;
    EXPECT_FALSE(out.empty());
}

TEST_F(FileTest, AppendsGoToRegularFilesOnlyAndNeverWaitOnAFifo) {
    // The folder "sub" does not exist yet, so the first append has to create it as well as the
    // file.
    const fs::path log = dir_ / "sub" / "events.jsonl";
    std::string error;
    ASSERT_TRUE(engine::AppendToFile(log, "one\n", error)) << error;
    ASSERT_TRUE(engine::AppendToFile(log, "two\n", error)) << error;
    std::string text;
    ASSERT_TRUE(engine::ReadFile(log, FilePurpose::Record, text, error)) << error;
    EXPECT_EQ(text, "one\ntwo\n");

    const fs::path fifo = Fifo("analytics.jsonl");
    EXPECT_FALSE(engine::AppendToFile(fifo, "x\n", error));
    EXPECT_EQ(error, std::string("cannot append to \"") + fifo.string() + "\": not a regular file (a FIFO)");
    EXPECT_FALSE(engine::AppendToFile("/dev/null", "x\n", error));
}

TEST_F(FileTest, AFailedWriteIsReportedEvenWhenOnlyTheLastBytesFail) {
    std::string error;
    // This device accepts the open and fails the write. Seven bytes fit in an ordinary output
    // buffer, so with buffered output the failure shows only at the flush or close.
    EXPECT_FALSE(engine::WriteToFile("/dev/full", "picture", error));
    EXPECT_EQ(error, "cannot write \"/dev/full\": No space left on device");
    // Unlike the append above, a write does not create missing folders.
    EXPECT_FALSE(engine::WriteToFile(dir_ / "no" / "such" / "folder.png", "picture", error));
    const fs::path p = dir_ / "shot.png";
    EXPECT_TRUE(engine::WriteToFile(p, "picture", error)) << error;
    EXPECT_EQ(fs::file_size(p), 7u);
}

}  // namespace
