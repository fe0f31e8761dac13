#pragma once
// One sound as a caller configures it: its variants, its volume and the rule that picks which
// variant plays next. Records are read from JSON by these member names; clips are written as
// resource names ("Sounds/Pop1").
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

class AudioServiceData {
public:
    enum class PlaybackMethod : int32_t {
        Default = 0,             // a random clip, repeats allowed
        OneAfterAnother = 1,     // in order, round and round
        DontRepeatLastClip = 2,  // a random clip other than the one before
    };

    bool enabled = true;
    float volume = 1.0f;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    PlaybackMethod Playback = PlaybackMethod::Default;

    // The next clip by the playback rule. Null when there are no clips (such a record plays
    // nothing). A missing clip (a file that did not load) is picked like any other and is silent.
    std::shared_ptr<engine::AudioClip> GetClip();
    // The index the next pick starts from (OneAfterAnother) or must avoid (DontRepeatLastClip).
    int32_t LastClip() const { return _lastClip; }

    template <class V>
    void Visit(V& v) {
        v("enabled", enabled);
        v("volume", volume);
        v("clips", clips);
        v("Playback", Playback);
    }

private:
    int32_t _lastClip = 0;
};

// The names of the mixer's exposed parameters, for SetFloatParam.
struct AudioServiceParams {
    static constexpr const char* MASTER_VOLUME_PARAM = "MasterVolume";
    static constexpr const char* MUSIC_VOLUME_PARAM = "MusicVolume";
    static constexpr const char* SFX_VOLUME_PARAM = "SFXVolume";
};
