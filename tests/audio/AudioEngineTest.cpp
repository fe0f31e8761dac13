#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Fixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/SdlLibraries.h"
#include "engine/time/Time.h"

namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of `frames` silent samples at 22050 Hz.
std::string Wav(uint32_t frames) {
    auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF); };
    auto u16 = [](std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); };
    std::string s = "RIFF";
    u32(s, 36 + frames * 2);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1);
    u16(s, 1);
    u32(s, 22050);
    u32(s, 44100);
    u16(s, 2);
    u16(s, 16);
    s += "data";
    u32(s, frames * 2);
    s += std::string(frames * 2, '\0');
    return s;
}

class AudioEngineTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root_ = fs::path(TETHER_BINARY_DIR) / "test-data" / "audio-clips";
        fs::create_directories(root_ / "Sounds");
        engine::SetResourceRoot(root_);
        engine::AudioClip::ClearCache();
    }
    void TearDown() override {
        engine::AudioClip::ClearCache();
        engine::SetResourceRoot(fs::path(TETHER_CONTENT_DIR) / "resources");
        EngineTest::TearDown();
    }
    void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(root_ / file, std::ios::binary) << bytes;
    }
    // Frames at a real pace (the device's threads run meanwhile) until `done`, three seconds at most.
    template <typename F>
    static void FramesUntil(F done) {
        for (int i = 0; i < 1500 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames(1);
        }
    }
    static engine::AudioSource* Source(const char* name) {
        return engine::CreateObject(name)->AddComponent<engine::AudioSource>();
    }
    fs::path root_;
};

TEST_F(AudioEngineTest, ClipsLoadByNameAndBadFilesWarnOnceNamingTheFile) {
    Write("Sounds/Half.wav", Wav(11025));
    Write("Sounds/Broken.ogg", "OggS but nothing after it");
    Write("Sounds/Noise.wav", "this is not a sound at all");

    auto half = engine::AudioClip::Load("Sounds/Half");
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->Length(), 0.5);
    EXPECT_EQ(half->Frequency(), 22050);
    EXPECT_EQ(engine::AudioClip::Load("Sounds/Half"), half);  // cached

    // The shipped Ogg Vorbis clips read too (length from the last page).
    engine::SetResourceRoot(fs::path(TETHER_CONTENT_DIR) / "resources");
    auto click = engine::AudioClip::Load("Sounds/ButtonClick");
    ASSERT_TRUE(click);
    EXPECT_GT(click->Length(), 0.01);
    EXPECT_LT(click->Length(), 1.0);
    engine::SetResourceRoot(root_);

    for (const char* bad : {"Sounds/Broken", "Sounds/Noise", "Sounds/Missing", "../outside"}) {
        EXPECT_FALSE(engine::AudioClip::Load(bad)) << bad;
        EXPECT_FALSE(engine::AudioClip::Load(bad)) << bad;
    }
    const auto warnings = log.Of(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("Broken.ogg"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Noise.wav"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("Missing.ogg"), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[3].find("../outside"), std::string::npos) << warnings[3];
}

// A chunk whose size is near 4 GiB once wrapped the walk over the chunks back onto itself: the
// probe hung for ever (found by fuzzing). It must refuse the file at once.
TEST_F(AudioEngineTest, AChunkSizeNearFourGigabytesIsRefusedNotWalkedForEver) {
    auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF); };
    std::string wav = "RIFF";
    u32(wav, 100);
    wav += "WAVEjunk";
    u32(wav, 0xFFFFFFF7u);  // 8 + size + pad wraps a 32-bit sum to exactly 0
    wav += std::string(16, '\0');
    Write("Sounds/Wrapped.wav", wav);
    int frequency = 0, channels = 0;
    double length = 0;
    std::string error;
    EXPECT_FALSE(engine::AudioClip::Probe(root_ / "Sounds/Wrapped.wav", frequency, channels, length, error));
    EXPECT_NE(error.find("no format chunk"), std::string::npos) << error;
}

TEST_F(AudioEngineTest, SourcesPlayFromTheStartAndOneShotsOverlap) {
    auto longClip = engine::AudioClip::Silent("Long", 1.0);
    auto blip = engine::AudioClip::Silent("Blip", 0.1);
    engine::AudioSource* s = Source("Speaker");
    s->playOnAwake = false;
    s->SetClip(longClip);
    s->SetVolume(0.5f);
    s->Play();
    s->PlayOneShot(blip, 0.5f);
    s->PlayOneShot(blip, 2.0f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(engine::Audio::VoiceCount(), 3);
    s->Play();  // replaces the clip's voice, the one-shots go on
    EXPECT_EQ(engine::Audio::VoiceCount(), 3);

    const auto& played = engine::Audio::Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].clip, "Long");
    EXPECT_EQ(played[0].source, "Speaker");
    EXPECT_FALSE(played[0].oneShot);
    EXPECT_TRUE(played[1].oneShot);
    EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(played[2].volume, 1.0f);

    Frames(30);  // half a second: the one-shots are over, the clip is not
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(engine::Audio::VoiceCount(), 1);
    Frames(40);
    EXPECT_FALSE(s->IsPlaying());

    s->SetLoop(true);
    s->Play();
    Frames(120);
    EXPECT_TRUE(s->IsPlaying());
    s->Object().SetActive(false);  // hiding stops it, and a hidden source does not start
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_EQ(engine::Audio::VoiceCount(), 0);
}

TEST_F(AudioEngineTest, PlayOnAwakeStartsWhenEnabledAndDestroyingStops) {
    engine::SceneObject* o = engine::CreateObject("Ambience");
    o->SetActive(false);
    auto* s = o->AddComponent<engine::AudioSource>();
    s->SetClip(engine::AudioClip::Silent("Wind", 5));
    EXPECT_EQ(engine::Audio::VoiceCount(), 0);
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    engine::Destroy(o);
    Frames(1);
    EXPECT_EQ(engine::Audio::VoiceCount(), 0);
}

TEST_F(AudioEngineTest, MixerGroupsParametersAndSnapshots) {
    engine::AudioMixer mixer;
    auto music = mixer.AddGroup("Music");
    auto sfx = mixer.AddGroup("SFX");
    mixer.ExposeVolume("MusicVolume", music);
    mixer.ExposeVolume("MasterVolume", mixer.Master());
    engine::AudioMixerSnapshot* normal = mixer.AddSnapshot("Normal");
    engine::AudioMixerSnapshot* quiet = mixer.AddSnapshot("Quiet");
    mixer.SetSnapshotVolume(quiet, sfx, -20.0f);
    mixer.SetSnapshotVolume(quiet, music, -20.0f);

    EXPECT_FLOAT_EQ(sfx->Gain(), 1.0f);
    EXPECT_FALSE(mixer.FindSnapshot("Loud"));
    EXPECT_FALSE(mixer.SetFloat("Nope", -6.0f));

    // The snapshot moves in real time: a paused game still fades.
    engine::Time::SetTimeScale(0);
    mixer.TransitionToSnapshot(quiet, 1.0f);
    Frames(30);
    EXPECT_NEAR(sfx->VolumeDecibels(), -10.0f, 0.5f);
    Frames(40);
    EXPECT_FLOAT_EQ(sfx->VolumeDecibels(), -20.0f);
    EXPECT_NEAR(sfx->Gain(), 0.1f, 1e-5f);

    // A volume set through its parameter stays where the player put it.
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -3.0f));
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -6.0f));
    mixer.TransitionToSnapshot(normal, 0.0f);
    float db = 0;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -3.0f);
    EXPECT_FLOAT_EQ(sfx->VolumeDecibels(), 0.0f);
    EXPECT_NEAR(music->Gain(), std::pow(10.0f, -9.0f / 20.0f), 1e-5f);
    EXPECT_TRUE(mixer.SetFloat("MasterVolume", -200.0f));
    EXPECT_EQ(sfx->Gain(), 0.0f);
}

// The real device, through SDL's dummy driver (no hardware), and a driver that does not exist.
TEST_F(AudioEngineTest, TheDeviceDecodesOnFirstPlayAndNoDeviceLeavesTheTwin) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    std::string error;
    EXPECT_FALSE(engine::Audio::OpenDevice(error));
    EXPECT_NE(error.find("nosuchdriver"), std::string::npos) << error;
    EXPECT_EQ(engine::Audio::DeviceName(), "headless");

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(engine::Audio::OpenDevice(error)) << error;
    EXPECT_EQ(engine::Audio::DeviceName(), "dummy");

    // A file whose pages are whole at both ends but spoilt between them: the header reads, the
    // samples do not decode.
    const fs::path shipped = fs::path(TETHER_CONTENT_DIR) / "resources" / "Sounds" / "MergePop1.ogg";
    std::ifstream in(shipped, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 400u);
    for (size_t i = 60; i < 300; ++i) bytes[i] = static_cast<char>(i * 37);
    Write("Sounds/Spoilt.ogg", bytes);
    fs::copy_file(shipped, root_ / "Sounds" / "Pop.ogg", fs::copy_options::overwrite_existing);

    engine::AudioSource* s = Source("Speaker");
    s->SetClip(engine::AudioClip::Load("Sounds/Pop"));
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    auto spoilt = engine::AudioClip::Load("Sounds/Spoilt");
    ASSERT_TRUE(spoilt);
    s->PlayOneShot(spoilt);
    s->PlayOneShot(spoilt);
    // Clips decode off the game thread and voices end on the audio thread: the game hears of
    // both a few frames later, and never waits for them.
    const auto spoiltGone = [&] {
        return engine::Audio::VoiceCount() <= 1 && log.CountContaining(engine::LogType::Warning, "Spoilt.ogg") > 0;
    };
    FramesUntil(spoiltGone);
    EXPECT_TRUE(spoiltGone());
    EXPECT_EQ(log.CountContaining(engine::LogType::Warning, "Spoilt.ogg"), 1);
    FramesUntil([&] { return !s->IsPlaying(); });
    EXPECT_FALSE(s->IsPlaying()) << "the pop never ended on the device";
    // A clip that would not decode is not tried again, and starts no voice.
    const int voices = engine::Audio::VoiceCount();
    s->PlayOneShot(spoilt);
    EXPECT_EQ(engine::Audio::VoiceCount(), voices);
    EXPECT_EQ(log.CountContaining(engine::LogType::Warning, "Spoilt.ogg"), 1);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    engine::Audio::CloseDevice();
    EXPECT_EQ(engine::Audio::DeviceName(), "headless");
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

// The mixer library is opened with the first sound device. One that is missing or not a library
// at all is named in the error, and the game plays on with the silent twin; once the library is
// back, the next device opens.
TEST_F(AudioEngineTest, AMixerLibraryThatCannotBeLoadedIsNamedAndTheGamePlaysOnSilent) {
    // Each test runs in a process of its own under ctest; after another test has opened the
    // mixer in this process there is no failed load left to see.
    if (engine::sdl::MixerLoaded()) GTEST_SKIP() << "the mixer is already open in this process";
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path junk = root_ / "libSDL2_mixer-junk.so";
    Write("libSDL2_mixer-junk.so", "not a shared library");
    Write("Sounds/Half.wav", Wav(11025));
    engine::AudioSource* s = Source("Speaker");
    s->SetClip(engine::AudioClip::Load("Sounds/Half"));
    for (const std::string& library : {std::string("libtether-no-such-mixer.so.0"), junk.string()}) {
        SCOPED_TRACE(library);
        engine::sdl::SetMixerLibraryForTesting(library);
        std::string error;
        EXPECT_FALSE(engine::Audio::OpenDevice(error));
        EXPECT_NE(error.find("cannot load " + library), std::string::npos) << error;
        EXPECT_FALSE(engine::sdl::MixerLoaded());
        EXPECT_EQ(engine::Audio::DeviceName(), "headless");
        engine::Audio::ClearPlayed();
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        ASSERT_EQ(engine::Audio::Played().size(), 1u);
        EXPECT_EQ(engine::Audio::Played()[0].clip, "Sounds/Half");
        s->Stop();
    }
    engine::sdl::SetMixerLibraryForTesting("");
    std::string error;
    EXPECT_TRUE(engine::Audio::OpenDevice(error)) << error;
    EXPECT_TRUE(engine::sdl::MixerLoaded());
    EXPECT_EQ(engine::Audio::DeviceName(), "dummy");
    engine::Audio::CloseDevice();
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

// The window opens the sound device after its first frame: music that began on the silent twin
// goes on through the device, and back on the twin when the device closes; a one-shot that has
// ended is not started again.
TEST_F(AudioEngineTest, VoicesSoundingWhenTheDeviceChangesGoOnThroughTheNewOne) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Write("Sounds/Long.wav", Wav(22050 * 5));
    Write("Sounds/Blip.wav", Wav(1));
    engine::AudioSource* music = Source("Music");
    music->SetClip(engine::AudioClip::Load("Sounds/Long"));
    music->SetLoop(true);
    music->Play();
    engine::AudioSource* blip = Source("Blip");
    blip->PlayOneShot(engine::AudioClip::Load("Sounds/Blip"));
    Frames(1);  // the blip's 45 µs are over
    ASSERT_TRUE(music->IsPlaying());

    std::string error;
    ASSERT_TRUE(engine::Audio::OpenDevice(error)) << error;
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(engine::Audio::VoiceCount(), 1);
    engine::Audio::CloseDevice();
    EXPECT_EQ(engine::Audio::DeviceName(), "headless");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(engine::Audio::Played().size(), 2u) << "carried voices are not new plays";
    music->Stop();
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
