/*
 * Loads the sound records from JSON, once from the shipped resources and then from broken files,
 * and checks the clips and the log. The fixture points the resource root at a scratch folder and
 * clears the clip cache before and after each test, so no clip found under one root is reused
 * under another. TearDown puts the shipped root back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/audio/GameSounds.h"
#include "engine/Fixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

class GameSoundsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root_ = fs::path(TETHER_BINARY_DIR) / "test-data" / "game-sounds";
        fs::create_directories(root_ / "Audio");
        engine::SetResourceRoot(root_);
        engine::AudioClip::ClearCache();
    }
    void TearDown() override {
        engine::SetResourceRoot(fs::path(TETHER_CONTENT_DIR) / "resources");
        engine::AudioClip::ClearCache();
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    void Write(const std::string& text) { std::ofstream(root_ / "Audio" / "GameSounds.json") << text; }
    fs::path root_;
};

TEST_F(GameSoundsTest, TheShippedRecordsAllHaveClipsThatLoad) {
    engine::SetResourceRoot(fs::path(TETHER_CONTENT_DIR) / "resources");
    const content::GameSoundsData d = content::GameSounds::Load(content::GAME_SOUNDS_RESOURCE);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.entries.empty()) << log.entries.front().second;
    EXPECT_EQ(d.MergePop.clips.size(), 3u);
    EXPECT_EQ(d.MergePop.Playback, AudioServiceData::PlaybackMethod::DontRepeatLastClip);
    for (const auto& clip : d.MergePop.clips) EXPECT_TRUE(clip);
    ASSERT_EQ(d.Music.clips.size(), 1u);
    ASSERT_TRUE(d.Music.clips[0]);
    EXPECT_GT(d.Music.clips[0]->Length(), 8.0);
}

TEST_F(GameSoundsTest, BadRecordsAreNamedAndTheGameGoesOnSilent) {
    // Broken text: one error naming the file; every record is left empty.
    Write(R"({"Music": {"clips": ["Sounds/MusicLoop"]}, "Victory": {"volume": "loud"}})");
    content::GameSoundsData d = content::GameSounds::Load(content::GAME_SOUNDS_RESOURCE);
    ASSERT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_NE(log.Of(engine::LogType::Error)[0].find("GameSounds.json: member \"Victory.volume\""), std::string::npos)
        << log.Of(engine::LogType::Error)[0];
    // The fault is in "Victory", yet the well-formed "Music" is dropped too: one wrong member
    // empties the whole set.
    EXPECT_TRUE(d.Music.clips.empty());

    // A record without clips and a clip whose file is missing: a warning each, naming them.
    log.entries.clear();
    Write(R"({"Music": {"clips": ["Sounds/Nowhere"]}, "DragStart": {"clips": []}})");
    d = content::GameSounds::Load(content::GAME_SOUNDS_RESOURCE);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(log.CountContaining(engine::LogType::Warning, "Nowhere.ogg"), 1);
    EXPECT_EQ(log.CountContaining(engine::LogType::Warning, "member \"DragStart\" has no clips"), 1);
    // The missing file keeps its place in the list as a null clip, so the size is 1 and GetClip
    // returns null.
    ASSERT_EQ(d.Music.clips.size(), 1u);
    EXPECT_FALSE(d.Music.clips[0]);
    EXPECT_FALSE(d.Music.GetClip());
}

}  // namespace
