#include "presentation/Audio/AudioServiceData.h"

#include "engine/audio/AudioClip.h"
#include "engine/random/Random.h"

std::shared_ptr<engine::AudioClip> AudioServiceData::GetClip() {
    const int n = static_cast<int>(clips.size());
    if (n == 0) return nullptr;
    switch (Playback) {
        case PlaybackMethod::OneAfterAnother: {
            // A remembered index past the end (the clips were changed) starts again from the first.
            if (_lastClip < 0 || _lastClip >= n) _lastClip = 0;
            const int index = _lastClip;
            _lastClip = index + 1 < n ? index + 1 : 0;
            return clips[static_cast<size_t>(index)];
        }
        case PlaybackMethod::DontRepeatLastClip: {
            int index = 0;
            if (n >= 2) {
                do index = engine::Random::Range(0, n);
                while (index == _lastClip);
            }
            _lastClip = index;
            return clips[static_cast<size_t>(index)];
        }
        case PlaybackMethod::Default:
        default:
            // Values outside the enumeration (bad data) pick as the default does.
            return clips[static_cast<size_t>(engine::Random::Range(0, n))];
    }
}
