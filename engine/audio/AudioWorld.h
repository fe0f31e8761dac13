#pragma once
// The voices of every sound source and the device they go to. Not for game code: sources and
// mixers talk to it; the frame loop updates it once per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class AudioClip;
class AudioMixer;
class AudioSource;

// Where voices sound: the SDL device or the headless twin. Voice ids are never reused.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string Name() const = 0;
    // False when the voice cannot sound (its clip will not decode): it is then not playing.
    virtual bool Start(uint64_t voice, const AudioClip& clip, float gain, bool loop) = 0;
    virtual void SetGain(uint64_t voice, float gain) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual bool Playing(uint64_t voice) = 0;
    virtual void StopAll() = 0;
    // Once per frame, before anything else of the frame's sound: news from the device's threads.
    virtual void Update() {}
};

std::unique_ptr<AudioBackend> MakeHeadlessAudioBackend();
// Null, with `error`, when no device opens.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error);

class AudioWorld {
public:
    static AudioWorld& Get();
    // Stops every voice and forgets them and the record of plays; the device stays as it is.
    static void Reset();

    // Starts a voice of `source` and returns its id (0 when nothing sounds).
    uint64_t Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool loop, bool oneShot, float scale);
    void Stop(uint64_t voice);
    void StopAll(const AudioSource& source);
    bool Playing(uint64_t voice);

    // A volume, mute flag or mixer level changed: gains are recomputed at the next update.
    void MarkGainsDirty() { gainsDirty_ = true; }
    void Track(AudioMixer* mixer);
    void Untrack(AudioMixer* mixer);
    // Once per frame: mixer transitions advance, changed gains go to the device, ended voices go.
    void Update(double realDelta);

    // Voices still sounding go on through the new backend, from their start: a device opened
    // after the first frame still plays the music that started on it.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }
    bool DeviceOpen() const { return device_; }

    const std::vector<AudioPlay>& Played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

private:
    AudioWorld();
    struct Voice {
        uint64_t id;
        const AudioSource* source;
        bool oneShot;
        float scale;
        float gain;
        std::shared_ptr<AudioClip> clip;
        bool loop;
    };
    float GainOf(const Voice& v) const;

    std::unique_ptr<AudioBackend> backend_;
    bool device_ = false;
    std::vector<Voice> voices_;
    std::vector<AudioMixer*> mixers_;
    std::vector<AudioPlay> played_;
    uint64_t nextVoice_ = 1;
    bool gainsDirty_ = false;
    double sinceSweep_ = 0;
};

}  // namespace engine
