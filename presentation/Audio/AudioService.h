#pragma once
// The game's sound front. It keeps a list of named sound sources in a container under the main
// camera, plays music on the "Music" source and effects on the "SFX" source, picks each sound's
// clip by its record's rule, delays effects by real time, mutes every source at once and drives
// the game's mixer. The container and its sources are built again after every scene load, under
// the camera of the new scene; the mute flag carries over.
//
// Without a container (a scene with no main camera) there are no sources: NewSource and the
// requests by name make none and play nothing until the next scene load builds one.
#include <memory>
#include <string>
#include <vector>

#include "core/Services/IAudioService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "lib/Observables/Observable.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class SceneObject;
}  // namespace engine

class AudioService : public engine::ComponentT<AudioService>, public IAudioService {
public:
    static inline ServiceSlot<IAudioService>& Instance = ServiceSlot<IAudioService>::Slot;

    static constexpr const char* CONTAINER_NAME = "Audio Container";
    static constexpr const char* MUSIC_SOURCE_NAME = "Music";
    static constexpr const char* SFX_SOURCE_NAME = "SFX";

    // Whether the service starts muted (a player's --mute); read once at creation.
    static inline bool StartMuted = false;

    // Set where the service is made: the game's mixer and the groups of the two standard sources.
    std::shared_ptr<engine::AudioMixer> _master;
    std::shared_ptr<engine::AudioMixerGroup> _musicGroup;
    std::shared_ptr<engine::AudioMixerGroup> _sfxGroup;

    engine::AudioSource* NewSource(const std::string& name) override;
    void PlaySource(int id, AudioServiceData& data, bool loop) override;
    void PlaySource(const std::string& name, AudioServiceData& data, bool loop) override;
    void PlaySourceOnce(int id, AudioServiceData& data) override;
    void PlaySourceOnce(const std::string& name, AudioServiceData& data) override;
    void StopSource(const std::string& name) override;
    void StopSource(int id) override;
    void PlayMusic(AudioServiceData& data, bool loop) override;
    void StopMusic() override;
    void PlayFX(AudioServiceData& data) override;
    // The clip is picked now, in call order, and sounds after `delay` real seconds on the effects
    // source of that moment (also after a scene load); the record need not outlive the wait.
    void PlayFX(AudioServiceData& data, float delay) override;
    void SetFloatParam(const std::string& name, float value) override;
    void SetActiveSnapshot(const std::string& name, float time) override;
    bool Mute() const override { return _mute.Value(); }
    void SetMute(bool mute) override;
    engine::EventSource<bool>& OnMuteChanged() override { return _mute.OnUpdatedEvent; }
    void Clear() override;
    int GetSourceId(const engine::AudioSource* source) const override;
    void InitAudioObject() override;
    engine::AudioSource* GetSource(const std::string& name) override;

    engine::SceneObject* AudioObject() const { return _audioObject.Get(); }
    size_t SourceCount() const { return _audioSources.size(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SceneLoaded();
    engine::AudioSource* SourceAt(int id) const;
    void Play(engine::AudioSource* source, AudioServiceData& data, bool loop);
    void PlayOnce(engine::AudioSource* source, AudioServiceData& data);
    static void PlayClipOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, float volume);
    engine::Routine PlayFXDelay(std::shared_ptr<engine::AudioClip> clip, float volume, float delay);

    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    engine::Ref<engine::SceneObject> _audioObject;
    Tarvo::Utils::Observable<bool> _mute{false};
    engine::Ref<engine::AudioSource> _musicSource;
    engine::Ref<engine::AudioSource> _sfxSource;
};
