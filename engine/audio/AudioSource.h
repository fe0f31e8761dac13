#pragma once
// A sound source on a scene object: a clip it plays from the start (looping or once), its volume
// and mute flag, the mixer group it goes through, and one-shots that overlap each other and the
// source's own clip. Volume, mute and the mixer apply to everything the source is playing, as it
// plays; the loop flag applies from the next Play. Disabling or destroying the source, or hiding
// its object, stops everything it plays.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    // A copy has the settings, not the voices.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Starts the clip when the source is enabled (on creation or when shown again).
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // 0 to 1 (clamped; not a number reads as 0).
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    const std::shared_ptr<AudioMixerGroup>& Output() const { return output_; }
    void SetOutput(std::shared_ptr<AudioMixerGroup> group);

    // Plays the clip from its start, replacing what the clip was playing (one-shots go on).
    // Nothing without a clip or while the source is not active and enabled.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Whether the clip (not a one-shot) is sounding; a muted clip still plays.
    bool IsPlaying() const;
    // Plays `clip` once over whatever the source plays, at the source's volume times
    // `volumeScale` (not a number or below 0 reads as 0).
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> output_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    uint64_t voice_ = 0;
};

}  // namespace engine
