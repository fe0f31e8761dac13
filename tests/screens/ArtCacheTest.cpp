// The interface's pictures kept on disk: read back exactly as drawn, and any file that is not
// this build's, whole and as expected, refused with its reason so that the pictures are drawn and
// the file written again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/ui/Art.h"
#include "content/ui/ArtCache.h"
#include "engine/ui/Sprite.h"

namespace {

namespace fs = std::filesystem;
using content::ui::ArtPicture;

// The tests share one path, cleared before and after each of them, so a cache file left by one
// test cannot reach the next. With the helpers below a test writes a good file, spoils its bytes
// on disk and reads it back.
class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that go on at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("tether-art-" + std::to_string(::getpid()));
        // Removing a path that does not exist is no error. The call matters when an earlier run
        // with the same process id was killed before TearDown.
        fs::remove_all(folder);
        // Neither the folder nor "cache" inside it exists after SetUp, so a test that writes
        // straight away also needs WriteArtCache to make both.
        file = folder / "cache" / "ui-art.bin";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Two small pictures with distinct pixels and borders.
    static std::vector<ArtPicture> Pictures() {
        std::vector<ArtPicture> p(2);
        // 3 by 2 pixels at 4 bytes each make the 24 bytes. The four border numbers differ, so left
        // and bottom cannot pass for another side.
        p[0] = {"a", {3, 2, std::vector<uint8_t>(24)}, {1, 2, 3, 4}};
        p[1] = {"b", {1, 1, {9, 8, 7, 6}}, {}};
        // The last byte is 23 * 7 = 161, below 256, so no value wraps and the 24 bytes all differ;
        // a shifted or swapped byte then fails the comparison.
        for (size_t i = 0; i < p[0].image.rgba.size(); ++i) p[0].image.rgba[i] = static_cast<uint8_t>(i * 7);
        return p;
    }
    static std::string Bytes(const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the next call reads them. Former content is replaced, but no folder is made.
    static void Put(const fs::path& f, const std::string& bytes) { std::ofstream(f, std::ios::binary) << bytes; }

    fs::path folder, file;
};

TEST_F(ArtCacheTest, PicturesComeBackAsTheyWereWritten) {
    std::string error;
    ASSERT_TRUE(content::ui::WriteArtCache(file, 42, Pictures(), error)) << error;
    std::vector<ArtPicture> back;
    ASSERT_TRUE(content::ui::ReadArtCache(file, 42, {"a", "b"}, back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    const std::vector<ArtPicture> sent = Pictures();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].name, sent[i].name);
        EXPECT_EQ(back[i].image.width, sent[i].image.width);
        EXPECT_EQ(back[i].image.height, sent[i].image.height);
        EXPECT_EQ(back[i].image.rgba, sent[i].image.rgba);
        EXPECT_EQ(back[i].border.left, sent[i].border.left);
        EXPECT_EQ(back[i].border.bottom, sent[i].border.bottom);
    }
}

TEST_F(ArtCacheTest, TheGamesOwnPicturesSurviveTheRoundTrip) {
    const std::vector<ArtPicture> drawn = content::ui::DrawUiArt();
    ASSERT_EQ(drawn.size(), content::ui::UiArtNames().size());
    std::string error;
    ASSERT_TRUE(content::ui::WriteArtCache(file, 7, drawn, error)) << error;
    std::vector<ArtPicture> back;
    ASSERT_TRUE(content::ui::ReadArtCache(file, 7, content::ui::UiArtNames(), back, error)) << error;
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(back[i].image.rgba, drawn[i].image.rgba) << drawn[i].name;
    // What the game registers, from its cache or drawn, is what the painter draws.
    content::ui::RegisterUiArt();
    engine::Sprite star;
    ASSERT_TRUE(engine::Sprites::Find("Star", star));
    const engine::UiImage* image = engine::UiTextures::Find(star.texture);
    ASSERT_TRUE(image);
    for (const ArtPicture& p : drawn)
        if (p.name == "Star") {
            EXPECT_EQ(image->rgba, p.image.rgba);
        }
}

TEST_F(ArtCacheTest, AFileThatIsNotThisBuildsWholeAndExpectedIsRefusedWithItsReason) {
    // A case starts from a good file with stamp 42 and the pictures a and b. Either spoil changes
    // that file, or stamp and names make the reader ask for something else.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        uint64_t stamp;
        std::vector<std::string> names;
        const char* reason;  // empty: no file, nothing to say
    };
    auto flip = [](size_t fromEnd) {
        // fromEnd is captured by value because the returned function runs after flip itself has
        // returned.
        return [fromEnd](const fs::path& f) {
            std::string b = Bytes(f);
            // One bit changes and the length stays, so only the content gives the change away.
            // fromEnd runs from 1, the last byte, up to the file's size.
            b[b.size() - fromEnd] ^= 0x40;
            Put(f, b);
        };
    };
    const std::vector<Case> cases = {
        {"none yet", [](const fs::path& f) { fs::remove(f); }, 42, {"a", "b"}, ""},
        {"another build's", [](const fs::path&) {}, 43, {"a", "b"}, "another build"},
        {"a pixel changed on disk", flip(12), 42, {"a", "b"}, "checksum"},
        {"cut short", [](const fs::path& f) { Put(f, Bytes(f).substr(0, 40)); }, 42, {"a", "b"}, "checksum"},
        {"not a cache at all", [](const fs::path& f) { Put(f, "{\"Levels\": []}\n........"); }, 42, {"a", "b"},
         "not a picture cache"},
        {"other pictures", [](const fs::path&) {}, 42, {"a", "c"}, "expected \"c\""},
        {"fewer pictures", [](const fs::path&) {}, 42, {"a"}, "expected 1"},
        {"a folder in its place",
         [](const fs::path& f) {
             // A folder cannot be made where a file stands, so the file goes first.
             fs::remove(f);
             fs::create_directories(f);
         },
         42, {"a", "b"}, "ui-art.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        std::string error;
        ASSERT_TRUE(content::ui::WriteArtCache(file, 42, Pictures(), error)) << error;
        c.spoil(file);
        std::vector<ArtPicture> back;
        EXPECT_FALSE(content::ui::ReadArtCache(file, c.stamp, c.names, back, error));
        // A refusal hands over nothing, even when part of the file would do: asked for a and c,
        // the reader must not leave a in back.
        EXPECT_TRUE(back.empty());
        if (*c.reason == 0) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_NE(error.find(file.string()), std::string::npos) << "the error names the file: " << error;
        }
    }
}

TEST_F(ArtCacheTest, ARefusedFileIsReplacedByTheNextWrite) {
    std::string error;
    // Put makes no folders; without this line the garbage would not reach the disk and the test
    // would only repeat a first write.
    fs::create_directories(file.parent_path());
    Put(file, "garbage");
    ASSERT_TRUE(content::ui::WriteArtCache(file, 42, Pictures(), error)) << error;
    std::vector<ArtPicture> back;
    EXPECT_TRUE(content::ui::ReadArtCache(file, 42, {"a", "b"}, back, error)) << error;
}

}  // namespace
