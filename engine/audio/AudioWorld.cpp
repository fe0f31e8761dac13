/*
 * Keeps the list of voices and passes their starts, stops and gains to one backend, the device's
 * or the headless one. Play computes a first gain and starts the voice; later changes wait behind
 * a dirty flag until Update, which advances the tracked mixers, sweeps out ended voices and sends
 * the gains that differ. Sources and mixers are held by raw pointer, so StopAll and Untrack must
 * take them out before they die. The Audio functions at the end forward to the single AudioWorld.
 */
#include "engine/audio/AudioWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr size_t kPlayedKept = 4096;
// How often ended voices are looked for: often enough that a burst of one-shots does not pile
// up, rarely enough that the frame does not ask the device every time.
constexpr double kSweepSeconds = 0.25;
}  // namespace

AudioWorld::AudioWorld() : backend_(MakeHeadlessAudioBackend()) {}

AudioWorld& AudioWorld::Get() {
    // Never destroyed: sources and mixers held by statics may still go after main returns.
    static AudioWorld* world = new AudioWorld();
    return *world;
}

// nextVoice_ keeps counting, so an id a source still holds cannot match a later voice. The mixers
// dropped here get no Advance until they are tracked again.
void AudioWorld::Reset() {
    AudioWorld& w = Get();
    w.backend_->StopAll();
    w.voices_.clear();
    w.mixers_.clear();
    w.played_.clear();
    w.gainsDirty_ = false;
    w.sinceSweep_ = 0;
}

void AudioWorld::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is asked before StopAll, after which no voice would count as playing. Ids
    // and gains carry over to the new backend, and a voice it refuses is dropped.
    std::erase_if(voices_, [&](const Voice& v) { return !backend_->Playing(v.id); });
    backend_->StopAll();
    device_ = backend != nullptr;
    backend_ = backend ? std::move(backend) : MakeHeadlessAudioBackend();
    std::erase_if(voices_, [&](const Voice& v) { return !backend_->Start(v.id, *v.clip, v.gain, v.loop); });
}

float AudioWorld::GainOf(const Voice& v) const {
    const AudioSource& s = *v.source;
    if (s.Mute()) return 0.0f;
    float gain = s.Volume() * (v.oneShot ? v.scale : 1.0f);
    if (const auto& group = s.Output()) gain *= group->Gain();
    // A one-shot scaled up to make up for a silent source stays silent, never NaN.
    if (!std::isfinite(gain)) gain = std::isnan(gain) ? 0.0f : 1.0f;
    // With no group, volume 0.5 and scale 4 give 2, which is sent as 1. An infinite product also
    // ends at 1, while 0 times infinity is NaN and gives 0.
    return std::clamp(gain, 0.0f, 1.0f);
}

uint64_t AudioWorld::Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool loop, bool oneShot,
                          float scale) {
    if (!clip) return 0;
    AudioPlay record;
    record.clip = clip->Name();
    record.source = source.Object().Name();
    record.group = source.Output() ? source.Output()->Name() : std::string();
    record.volume = source.Volume() * (oneShot ? scale : 1.0f);
    record.loop = loop;
    record.oneShot = oneShot;
    record.muted = source.Mute();
    record.time = Time::PreciseRealtime();
    // At 4096 records the oldest 2048 go together, so the shift of the rest comes once per 2048
    // plays rather than at each one.
    if (played_.size() >= kPlayedKept) played_.erase(played_.begin(), played_.begin() + kPlayedKept / 2);
    played_.push_back(std::move(record));

    Voice v{nextVoice_++, &source, oneShot, scale, 0.0f, clip, loop};
    v.gain = GainOf(v);
    // A refused voice never enters the list, but its id is spent and its play stays on record.
    if (!backend_->Start(v.id, *clip, v.gain, loop)) return 0;
    voices_.push_back(v);
    return v.id;
}

void AudioWorld::Stop(uint64_t voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    backend_->Stop(voice);
    voices_.erase(it);
}

void AudioWorld::StopAll(const AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source != &source) return false;
        backend_->Stop(v.id);
        return true;
    });
}

bool AudioWorld::Playing(uint64_t voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    return it != voices_.end() && backend_->Playing(voice);
}

void AudioWorld::Track(AudioMixer* mixer) {
    if (std::find(mixers_.begin(), mixers_.end(), mixer) == mixers_.end()) mixers_.push_back(mixer);
}

void AudioWorld::Untrack(AudioMixer* mixer) { std::erase(mixers_, mixer); }

void AudioWorld::Update(double realDelta) {
    backend_->Update();
    // Mixers move before the dirty check, so a flag raised while they advance is served in this
    // same frame.
    for (AudioMixer* m : mixers_) m->Advance(realDelta);
    sinceSweep_ += realDelta;
    if (sinceSweep_ >= kSweepSeconds) {
        sinceSweep_ = 0;
        std::erase_if(voices_, [&](const Voice& v) { return !backend_->Playing(v.id); });
    }
    if (!gainsDirty_) return;
    gainsDirty_ = false;
    for (Voice& v : voices_) {
        const float gain = GainOf(v);
        if (gain == v.gain) continue;
        v.gain = gain;
        backend_->SetGain(v.id, gain);
    }
}

bool Audio::OpenDevice(std::string& error) {
    AudioWorld& w = AudioWorld::Get();
    if (w.DeviceOpen()) return true;
    auto backend = MakeSdlAudioBackend(error);
    if (!backend) return false;
    const std::string name = backend->Name();
    w.SetBackend(std::move(backend));
    log::Info("audio: playing through " + name);
    return true;
}

void Audio::CloseDevice() {
    // Without the check, closing with no device open would restart the voices on a fresh headless
    // backend.
    if (AudioWorld::Get().DeviceOpen()) AudioWorld::Get().SetBackend(nullptr);
}

bool Audio::DeviceOpen() { return AudioWorld::Get().DeviceOpen(); }
std::string Audio::DeviceName() { return AudioWorld::Get().Backend().Name(); }
const std::vector<AudioPlay>& Audio::Played() { return AudioWorld::Get().Played(); }
void Audio::ClearPlayed() { AudioWorld::Get().ClearPlayed(); }
int Audio::VoiceCount() { return AudioWorld::Get().VoiceCount(); }

}  // namespace engine
