/*
 * Loads named JSON records from a resource root, directly through LoadResource and through the
 * typed cache behind Resources::Load, and looks up templates by name. The fixture points the
 * global root at a temporary folder and puts the old one back afterwards. Texts and Other are two
 * record types that can read the same file, which shows that the cache tells types apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Fixture.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Texts {
    std::string Hello = "hello";
    int Size = 12;

    template <class V>
    void Visit(V& v) {
        v("Hello", Hello);
        v("Size", Size);
    }
};

struct Other {
    int Size = 0;

    template <class V>
    void Visit(V& v) {
        v("Size", Size);
    }
};

class ResourcesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The root is shared by the whole process, so it is saved before the change; otherwise
        // later tests would look in a deleted folder.
        savedRoot_ = ResourceRoot();
        dir_ = fs::temp_directory_path() / ("tether_resources_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SetResourceRoot(dir_);
    }
    void TearDown() override {
        SetResourceRoot(savedRoot_);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    // Creates the folders on the way and replaces an existing file, which lets a test mend a
    // broken record under the same name.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path p = dir_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path dir_;
    fs::path savedRoot_;
};

// Uses no fixture, so it sees the root as the process started with it or as TearDown restored it.
TEST(ResourceRoot, DefaultsToTheContentFolder) {
    EXPECT_EQ(ResourceRoot(), fs::path(TETHER_SOURCE_DIR "/content/resources"));
}

TEST_F(ResourcesTest, LoadsANamedRecordFromASubfolder) {
    // The name passed to the loader has no ".json". The three leading bytes are a UTF-8 byte order
    // mark, which some editors write and the loader must skip.
    Write("Tarvo/Localisation/English.json", "\xEF\xBB\xBF{\"Hello\": \"Hi\"}");
    Texts t;
    std::string error;
    ASSERT_TRUE(LoadResource("Tarvo/Localisation/English", t, error)) << error;
    EXPECT_EQ(t.Hello, "Hi");
    EXPECT_EQ(t.Size, 12);
}

TEST_F(ResourcesTest, ErrorsNameTheFileAndLeaveTheTargetAlone) {
    Write("Broken.json", R"({"Size": "big"})");
    Write("Garbled.json", "{\"Size\": ");
    fs::create_directories(dir_ / "Folder.json");
    // A file that cannot be read is named by its full path, one that cannot be parsed by its name
    // under the root. The last entry is only the start of its error: the text is 9 bytes long, so
    // it ends at byte 9, column 10.
    struct {
        const char* name;
        std::string error;
    } const cases[] = {
        {"Missing", "cannot read the record \"" + (dir_ / "Missing.json").string() + "\": No such file or directory"},
        {"Folder", "cannot read the record \"" + (dir_ / "Folder.json").string() + "\": not a regular file (a folder)"},
        {"Broken", "Broken.json: member \"Size\": expected an integer, got a string"},
        {"Garbled", "Garbled.json: malformed JSON at line 1, column 10 (byte 9): "},
    };
    for (const auto& c : cases) {
        Texts t;
        t.Size = 99;
        std::string error;
        EXPECT_FALSE(LoadResource(c.name, t, error)) << c.name;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(t.Size, 99) << c.name;
        EXPECT_EQ(t.Hello, "hello") << c.name;
    }
}

TEST_F(ResourcesTest, RefusesNamesOutsideTheRoot) {
    Write("Texts.json", "{}");
    // Covers the empty name, an absolute path and climbs with "..". "a/../../Texts" goes one
    // folder down and two up, so it ends above the root, and "Tarvo/.." names the root itself.
    for (const char* name : {"", "../Texts", "/etc/passwd", "a/../../Texts", "Tarvo/.."}) {
        Texts t;
        std::string error;
        EXPECT_FALSE(LoadResource(name, t, error)) << name;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ResourcesTest, CacheSharesOneAssetPerTypeAndName) {
    Write("Texts.json", R"({"Size": 3})");
    auto a = Resources::Load<Texts>("Texts");
    auto b = Resources::Load<Texts>("Texts");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Size, 3);
    // Same file, other type: this must be a second entry, since handing out the cached Texts as an
    // Other would be wrong. Hence the count of 2.
    auto other = Resources::Load<Other>("Texts");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Size, 3);
    EXPECT_EQ(Resources::CachedCount(), 2u);

    // A new root forgets what the old one held.
    const fs::path second = dir_ / "second";
    fs::create_directories(second);
    std::ofstream(second / "Texts.json") << R"({"Size": 8})";
    SetResourceRoot(second);
    EXPECT_EQ(Resources::CachedCount(), 0u);
    EXPECT_EQ(Resources::Load<Texts>("Texts")->Size, 8);
    EXPECT_EQ(a->Size, 3);  // holders keep theirs
}

TEST_F(ResourcesTest, FailedLoadLogsAndIsRetriedLater) {
    Write("Late.json", R"({"Size": true})");
    // A failed load gives null and logs one error, and the failure is not cached: the second Load
    // of the same name reads the mended file.
    EXPECT_EQ(Resources::Load<Texts>("Late"), nullptr);
    ASSERT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(log.entries.back().second, "Late.json: member \"Size\": expected an integer, got a boolean");

    Write("Late.json", R"({"Size": 5})");
    auto fixed = Resources::Load<Texts>("Late");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->Size, 5);
}

// Empty component whose presence shows that the template's builder ran.
class Marker : public ComponentT<Marker> {};

TEST_F(ResourcesTest, TemplateRefFindsRegisteredTemplates) {
    World::Get().RegisterTemplateBuilder("Crate", [](SceneObject& root) { root.AddComponent<Marker>(); });
    const TemplateRef crate("Crate");
    ASSERT_NE(crate.Get(), nullptr);
    EXPECT_EQ(crate.Get(), FindTemplate("Crate"));
    EXPECT_NE(crate.GetComponent<Marker>(), nullptr);
    // An unknown name yields null from both calls, just as an empty reference does from Get, so
    // callers have to check the result.
    EXPECT_EQ(TemplateRef("Nope").Get(), nullptr);
    EXPECT_EQ(TemplateRef("Nope").GetComponent<Marker>(), nullptr);
    EXPECT_TRUE(TemplateRef().Empty());
    EXPECT_EQ(TemplateRef().Get(), nullptr);
}

}  // namespace
