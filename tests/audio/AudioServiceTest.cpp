/*
 * Draws clips from sound records on their own, then drives the audio service in a small engine
 * world and checks what it plays. The fixture gives the service a mixer with two groups, and
 * LoadScene imitates a scene change: it replaces the main camera and raises the event on which the
 * service rebuilds its sources under that camera. Tests send requests to the service and read the
 * sounds started from engine::Audio::Played(), while Frames moves time forward. Before the first
 * LoadScene there are no sources, so tests that want sound call it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/Fixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "presentation/Audio/AudioService.h"
#include "presentation/Audio/AudioServiceData.h"

namespace {

using Method = AudioServiceData::PlaybackMethod;

// Clip names carry their position ("clip0", "clip1"), so a pick can be checked by the index from
// Index or by the name in the played list.
AudioServiceData Sound(int clips, Method method = Method::Default, float volume = 1.0f) {
    AudioServiceData data;
    for (int i = 0; i < clips; ++i) data.clips.push_back(engine::AudioClip::Silent("clip" + std::to_string(i), 0.2));
    data.Playback = method;
    data.volume = volume;
    return data;
}

// Compares pointers, not names. An empty record ends at -1 because there is nothing to compare
// with.
int Index(const AudioServiceData& data, const std::shared_ptr<engine::AudioClip>& clip) {
    for (size_t i = 0; i < data.clips.size(); ++i)
        if (data.clips[i] == clip) return static_cast<int>(i);
    return -1;
}

// Takes the record by reference because GetClip moves the index it remembers. A second call on the
// same record goes on where the first stopped.
std::vector<int> Picks(AudioServiceData& data, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Index(data, data.GetClip()));
    return out;
}

TEST(AudioServiceDataTest, PickSequencesOfTheThreeMethods) {
    // A fixed seed makes the random picks the same on every run, so the checks on 60 picks below
    // cannot pass once and fail the next time.
    engine::Random::InitState(7);
    struct Case {
        int clips;
        Method method;
        std::vector<int> picks;
    };
    // Two clips under DontRepeatLastClip leave a single candidate each time, so that sequence is
    // fixed whatever the seed: the remembered index 0 forces 1, then 1 forces 0. With one clip
    // there is no other choice and it repeats.
    const Case cases[] = {
        {3, Method::OneAfterAnother, {0, 1, 2, 0, 1, 2, 0}},
        {2, Method::DontRepeatLastClip, {1, 0, 1, 0, 1, 0}},  // a fresh record never starts with 0
        {1, Method::DontRepeatLastClip, {0, 0, 0}},
        {1, Method::OneAfterAnother, {0, 0, 0}},
        {0, Method::DontRepeatLastClip, {-1, -1}},  // nothing to pick: nothing plays
        {0, Method::Default, {-1}},
    };
    for (const Case& c : cases) {
        AudioServiceData data = Sound(c.clips, c.method);
        EXPECT_EQ(Picks(data, static_cast<int>(c.picks.size())), c.picks)
            << c.clips << " clips, method " << static_cast<int>(c.method);
    }

    // Default may repeat a clip; DontRepeatLastClip with more clips never does.
    AudioServiceData random = Sound(3), noRepeat = Sound(4, Method::DontRepeatLastClip);
    const auto r = Picks(random, 60), n = Picks(noRepeat, 60);
    bool repeated = false;
    for (size_t i = 1; i < r.size(); ++i) repeated = repeated || r[i] == r[i - 1];
    EXPECT_TRUE(repeated);
    for (size_t i = 1; i < n.size(); ++i) EXPECT_NE(n[i], n[i - 1]);
    EXPECT_NE(n[0], 0);
    EXPECT_EQ(random.LastClip(), 0);  // Default leaves the remembered index alone

    // Clips taken away under a remembered index: the next pick starts again from the first.
    AudioServiceData shrinking = Sound(3, Method::OneAfterAnother);
    // Picks 0 and 1 and leaves 2 as the next index. After the resize to two clips, 2 lies past the
    // end, so the sequence restarts: 0, 1, 0.
    Picks(shrinking, 2);
    shrinking.clips.resize(2);
    EXPECT_EQ(Picks(shrinking, 3), (std::vector<int>{0, 1, 0}));
}

class AudioServiceTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Random::InitState(1);
        // StartMuted is static and outlives a test, so it is set before the component is created.
        AudioService::StartMuted = false;
        service_ = engine::CreateObject("AudioService")->AddComponent<AudioService>();
        mixer_ = std::make_shared<engine::AudioMixer>();
        service_->_master = mixer_;
        service_->_musicGroup = mixer_->AddGroup("Music");
        service_->_sfxGroup = mixer_->AddGroup("SFX");
        mixer_->ExposeVolume("MusicVolume", service_->_musicGroup);
        // "Normal" is the snapshot the mixer targets until another is chosen. "Menu" differs from
        // it by music at -12 dB, which lets a test see the change in the group's volume.
        mixer_->AddSnapshot("Normal");
        mixer_->SetSnapshotVolume(mixer_->AddSnapshot("Menu"), service_->_musicGroup, -12.0f);
    }
    // A new scene: the old camera goes with it, a new one comes, and the hub says so.
    engine::Camera* LoadScene() {
        // Destroyed at once, not at the end of the frame, so the old camera and the container
        // under it are gone before a second camera is marked as main.
        if (camera_) engine::World::Get().DestroyImmediate(&camera_->Object());
        camera_ = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
        camera_->IsMain = true;
        // Raised last: the service hangs its container on the main camera, so IsMain has to be set
        // before it hears of the load.
        ServicesEvents::SceneLoaded();
        return camera_;
    }
    // Looks a source up without making one, unlike GetSource, which creates a source for a new
    // name. A source the service failed to build therefore comes back as null.
    engine::AudioSource* Source(const char* name) {
        engine::SceneObject* container = service_->AudioObject();
        if (!container) return nullptr;
        engine::SceneObject* child = container->FindChild(name);
        return child ? child->GetComponent<engine::AudioSource>() : nullptr;
    }
    AudioService* service_ = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer_;
    engine::Camera* camera_ = nullptr;
};

TEST_F(AudioServiceTest, IsTheLocatorsAudioAndBuildsItsSourcesUnderTheCameraOfEachScene) {
    EXPECT_EQ(Services::Audio(), service_);
    EXPECT_EQ(service_->SourceCount(), 0u);
    LoadScene();
    engine::SceneObject* container = service_->AudioObject();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->Name(), "Audio Container");
    EXPECT_EQ(container->GetTransform().Parent(), &camera_->GetTransform());
    engine::AudioSource* music = service_->GetSource("Music");
    ASSERT_TRUE(music);
    EXPECT_EQ(service_->GetSourceId(music), 0);
    EXPECT_EQ(service_->GetSourceId(service_->GetSource("SFX")), 1);
    EXPECT_EQ(music->Output(), service_->_musicGroup);
    EXPECT_FALSE(music->playOnAwake);

    engine::AudioSource* voice = service_->GetSource("Voice");  // a new name makes a source
    // Ids follow the order of creation: Music 0, SFX 1, then the first extra name gets 2. Asking
    // for the same name again returns the same source.
    EXPECT_EQ(service_->GetSourceId(voice), 2);
    EXPECT_EQ(service_->GetSource("Voice"), voice);
    EXPECT_EQ(service_->GetSourceId(nullptr), -1);

    Frames(1);
    LoadScene();
    Frames(1);
    // Only the two standard sources are rebuilt. "Voice" went with the old camera, and asking for
    // it again makes a new source, once more with id 2.
    EXPECT_EQ(service_->SourceCount(), 2u);
    engine::AudioSource* newMusic = service_->GetSource("Music");
    EXPECT_EQ(service_->GetSourceId(newMusic), 0);
    // Two steps up: the source's object sits in the container, and the container sits under the
    // new camera.
    EXPECT_EQ(newMusic->Object().GetTransform().Parent()->Parent(), &camera_->GetTransform());
    EXPECT_EQ(service_->GetSourceId(service_->GetSource("Voice")), 2);
}

TEST_F(AudioServiceTest, MuteCarriesAcrossASceneLoadToTheStandardSourcesOnly) {
    LoadScene();
    service_->SetMute(true);
    EXPECT_TRUE(Source("Music")->Mute());
    LoadScene();
    EXPECT_TRUE(service_->Mute());
    EXPECT_TRUE(Source("Music")->Mute());
    EXPECT_TRUE(Source("SFX")->Mute());
    // A source made on request while the service is muted starts unmuted; the carried-over mute
    // reaches Music and SFX only.
    EXPECT_FALSE(service_->GetSource("Later")->Mute());
    service_->SetMute(false);
    EXPECT_FALSE(Source("SFX")->Mute());
}

// The sound button follows these announcements instead of asking every frame.
TEST_F(AudioServiceTest, MuteIsAnnouncedOncePerRealChange) {
    LoadScene();
    std::vector<bool> heard;
    service_->OnMuteChanged() += engine::Delegate<bool>::Make(&heard, 0, [&](bool m) { heard.push_back(m); });
    service_->SetMute(true);
    // Already muted, so nothing is announced: three calls give two entries.
    service_->SetMute(true);
    service_->SetMute(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(AudioServiceTest, MusicAndEffectsPlayOnTheirSourcesAtTheRecordsVolume) {
    LoadScene();
    AudioServiceData music = Sound(1, Method::Default, 0.6f);
    service_->PlayMusic(music, true);
    EXPECT_TRUE(Source("Music")->IsPlaying());
    EXPECT_TRUE(Source("Music")->Loop());

    AudioServiceData level = Sound(1, Method::Default, 0.5f), pop = Sound(3, Method::DontRepeatLastClip, 0.8f);
    // One-shots are scaled by their source's volume, so the service has to make up for the 0.5: a
    // record at 0.8 needs a scale of 0.8 / 0.5 = 1.6 to be heard at 0.8.
    service_->PlaySource(1, level, false);  // the effects source now sits at 0.5
    service_->PlayFX(pop);
    service_->PlayFX(pop);
    // From here five requests must start nothing: a disabled record, an empty one as effect and as
    // music, and the source ids 7 and -1, which do not exist. That leaves four sounds: the music,
    // the level sound and two pops.
    AudioServiceData off = Sound(2);
    off.enabled = false;
    service_->PlayFX(off);
    AudioServiceData none = Sound(0);
    service_->PlayFX(none);
    service_->PlayMusic(none, true);
    service_->PlaySource(7, level, false);
    service_->PlaySourceOnce(-1, level);

    const auto& played = engine::Audio::Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].source, "Music");
    EXPECT_EQ(played[0].group, "Music");
    EXPECT_TRUE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
    EXPECT_EQ(played[2].source, "SFX");
    EXPECT_EQ(played[2].group, "SFX");
    EXPECT_TRUE(played[2].oneShot);
    EXPECT_FLOAT_EQ(played[2].volume, 0.8f);
    EXPECT_NE(played[2].clip, played[3].clip);
    EXPECT_TRUE(Source("Music")->IsPlaying());  // a one-shot does not replace what plays

    // A source at volume 0 cannot be made up for: its one-shots are silent, not NaN.
    AudioServiceData silent = Sound(1, Method::Default, 0.0f);
    service_->PlaySource("SFX", silent, false);
    service_->PlayFX(pop);
    EXPECT_EQ(engine::Audio::Played().back().volume, 0.0f);

    service_->StopMusic();
    EXPECT_FALSE(Source("Music")->IsPlaying());
    // After Clear, requests for music and effects add nothing. The count stays at 6: the four from
    // before, the silent sound and the pop played over it.
    service_->Clear();
    service_->PlayMusic(music, true);
    service_->PlayFX(pop);
    EXPECT_EQ(engine::Audio::Played().size(), 6u);
}

TEST_F(AudioServiceTest, ADelayedEffectWaitsRealTimeEvenWhenTheGameIsPaused) {
    LoadScene();
    // Scaled time now stands still, so the delay can only run out on real time.
    engine::Time::SetTimeScale(0);
    AudioServiceData pop = Sound(2, Method::OneAfterAnother);
    service_->PlayFX(pop, 0.5f);
    Frames(27);  // 0.45 s
    EXPECT_TRUE(engine::Audio::Played().empty());
    LoadScene();  // and over a scene load, on the new effects source
    // 27 + 6 = 33 frames make 0.55 s, past the 0.5 s delay. The source that existed at the request
    // is gone by then, so the effect has to find the current one when it is due.
    Frames(6);
    ASSERT_EQ(engine::Audio::Played().size(), 1u);
    EXPECT_EQ(engine::Audio::Played()[0].source, "SFX");
    EXPECT_EQ(engine::Audio::Played()[0].clip, "clip0");
    // OneAfterAnother remembers the next index, so 1 means that exactly one clip was taken.
    EXPECT_EQ(pop.LastClip(), 1);
}

TEST_F(AudioServiceTest, SnapshotsByNameAndMixerParameters) {
    LoadScene();
    // An unknown name leaves the mixer on the snapshot it had.
    service_->SetActiveSnapshot("Nowhere", 0.0f);
    EXPECT_EQ(mixer_->TargetSnapshot(), mixer_->FindSnapshot("Normal"));
    EXPECT_FLOAT_EQ(service_->_musicGroup->VolumeDecibels(), 0.0f);
    service_->SetActiveSnapshot("Menu", 0.5f);
    // The half-second transition needs 30 frames; 40 run well past its end.
    Frames(40);
    EXPECT_FLOAT_EQ(service_->_musicGroup->VolumeDecibels(), -12.0f);
    // A value set through the exposed parameter replaces the one from the snapshot, and an unknown
    // parameter changes nothing.
    service_->SetFloatParam("MusicVolume", -30.0f);
    service_->SetFloatParam("NoSuchParam", 5.0f);
    EXPECT_FLOAT_EQ(service_->_musicGroup->VolumeDecibels(), -30.0f);
}

TEST_F(AudioServiceTest, WithoutAMainCameraThereAreNoSourcesAndRequestsDoNothing) {
    ServicesEvents::SceneLoaded();
    EXPECT_FALSE(service_->AudioObject());
    EXPECT_EQ(service_->GetSource("Music"), nullptr);
    AudioServiceData pop = Sound(1);
    service_->PlaySource("Music", pop, true);
    service_->PlayFX(pop, 0.1f);
    service_->StopSource("SFX");
    // Ten frames are about 0.17 s, enough for the 0.1 s delay to run out, so the delayed request
    // is covered as well as the immediate ones.
    Frames(10);
    EXPECT_TRUE(engine::Audio::Played().empty());
    EXPECT_EQ(service_->SourceCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
}

}  // namespace
