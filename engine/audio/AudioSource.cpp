/*
 * Holds a source's sound settings and turns its play and stop calls into voices of the shared
 * AudioWorld. voice_ keeps the id of the clip's own voice, 0 for none; one-shot ids are dropped,
 * so those voices end by themselves or through StopAll. Changes to volume, mute or output only
 * flag the gains, which AudioWorld recomputes at its next update.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioWorld.h"

namespace engine {

// voice_ is left at 0: with the original's id, the copy's Play would cut off the original's clip.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      output_(other.output_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_) {}

// Voices hold a raw pointer to their source, which GainOf reads, so none may outlive it.
AudioSource::~AudioSource() { AudioWorld::Get().StopAll(*this); }

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    AudioWorld::Get().MarkGainsDirty();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    AudioWorld::Get().MarkGainsDirty();
}

void AudioSource::SetOutput(std::shared_ptr<AudioMixerGroup> group) {
    output_ = std::move(group);
    AudioWorld::Get().MarkGainsDirty();
}

void AudioSource::Play() {
    if (!clip_ || !IsActiveAndEnabled()) return;
    AudioWorld& world = AudioWorld::Get();
    if (voice_) world.Stop(voice_);
    voice_ = world.Play(*this, clip_, loop_, false, 1.0f);
}

void AudioSource::Stop() {
    AudioWorld::Get().StopAll(*this);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ && AudioWorld::Get().Playing(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    AudioWorld::Get().Play(*this, clip, false, true, scale);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
