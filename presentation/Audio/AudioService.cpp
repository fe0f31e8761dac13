/*
 * Plays sounds through a list of sources kept in one container under the main camera. Requests by
 * id or name are first resolved to a source and then meet in Play, which gives the source a new
 * clip, or in PlayOnce, which sends a one-shot through it. A scene load empties the list and
 * builds the two standard sources again, so ids and source pointers taken before it must not be
 * kept. Sources are held by references that are tested at each use, because they can disappear
 * with their scene.
 */
#include "presentation/Audio/AudioService.h"

#include <cmath>

#include "core/Services/ServicesEvents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/Audio/AudioServiceData.h"

namespace ext = Tarvo::Utils::ExtensionMethods;

void AudioService::OnCreate() {
    Instance = this;
    // InitAudioObject hands this value to the two standard sources as it makes them.
    _mute.SetSilent(StartMuted);
    ServicesEvents::OnSceneLoaded += engine::Bind(this, &AudioService::SceneLoaded);
}

// Names the same object and method as the subscription in OnCreate; left subscribed, a later scene
// load would call into a destroyed service.
void AudioService::OnDestroy() { ServicesEvents::OnSceneLoaded -= engine::Bind(this, &AudioService::SceneLoaded); }

void AudioService::SceneLoaded() {
    if (engine::SceneObject* container = _audioObject.Get()) {
        Clear();
        engine::Destroy(container);
    }
    // A container that went with the old scene's camera took its sources with it.
    _audioObject = nullptr;
    _audioSources.clear();
    _musicSource = nullptr;
    _sfxSource = nullptr;
    // Relies on the reference having been emptied above: while a container is still held,
    // InitAudioObject returns at once.
    InitAudioObject();
}

void AudioService::InitAudioObject() {
    if (_audioObject.Get()) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::SceneObject* container = engine::CreateObject(CONTAINER_NAME, &camera->GetTransform());
    ext::ResetLocal(container);
    // Must be set before the sources are made: NewSource hangs them under this object and returns
    // null without it, and the lambda below uses the result unchecked.
    _audioObject = container;

    auto standard = [this](const char* name, const std::shared_ptr<engine::AudioMixerGroup>& group) {
        engine::AudioSource* source = NewSource(name);
        source->SetOutput(group);
        source->SetMute(_mute.Value());
        return source;
    };
    _musicSource = standard(MUSIC_SOURCE_NAME, _musicGroup);
    _sfxSource = standard(SFX_SOURCE_NAME, _sfxGroup);
}

// Does not look for the name first: two calls with one name make two sources, and GetSource then
// finds the earlier one.
engine::AudioSource* AudioService::NewSource(const std::string& name) {
    engine::SceneObject* container = _audioObject.Get();
    if (!container) return nullptr;
    engine::SceneObject* object = engine::CreateObject(name, &container->GetTransform());
    auto* source = object->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    ext::Reset(object, engine::Ref<engine::SceneObject>());
    _audioSources.emplace_back(source);
    return source;
}

// A lookup that finds no live source of that name makes one, so even a stop request by name can
// add a source to the list.
engine::AudioSource* AudioService::GetSource(const std::string& name) {
    for (const auto& ref : _audioSources)
        if (engine::AudioSource* source = ref.Get(); source && source->Object().Name() == name) return source;
    return NewSource(name);
}

// An id is a position in the list, in order of creation. Entries are not removed singly, so an id
// holds until Clear or a scene load. An id out of range or a source that is gone gives null, which
// the callers ignore.
engine::AudioSource* AudioService::SourceAt(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= _audioSources.size()) return nullptr;
    return _audioSources[static_cast<size_t>(id)].Get();
}

int AudioService::GetSourceId(const engine::AudioSource* source) const {
    // Refused before the search, since the entry of a destroyed source also reads null and would
    // match.
    if (!source) return -1;
    for (size_t i = 0; i < _audioSources.size(); ++i)
        if (_audioSources[i].Get() == source) return static_cast<int>(i);
    return -1;
}

void AudioService::Play(engine::AudioSource* source, AudioServiceData& data, bool loop) {
    // Tested before GetClip, which moves the record's playback order on: a request that cannot
    // play does not use up a variant.
    if (!source || !data.enabled) return;
    source->SetLoop(loop);
    source->SetClip(data.GetClip());
    source->SetVolume(data.volume);
    source->Play();
}

void AudioService::PlayClipOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip,
                                float volume) {
    if (!source || !clip) return;
    // The scale makes the one-shot sound at the record's volume whatever the source was last
    // given; a source at 0 would need an infinite scale, and is silent whatever the scale.
    const float own = source->Volume();
    // A record at 0.4 on a source at 0.5 gets the scale 0.8, and 0.5 * 0.8 is 0.4 again.
    source->PlayOneShot(clip, own > 0 ? volume / own : 0.0f);
}

// Unlike Play, leaves the source's own clip, loop flag and volume as they are.
void AudioService::PlayOnce(engine::AudioSource* source, AudioServiceData& data) {
    if (!source || !data.enabled) return;
    PlayClipOnce(source, data.GetClip(), data.volume);
}

void AudioService::PlaySource(int id, AudioServiceData& data, bool loop) { Play(SourceAt(id), data, loop); }

void AudioService::PlaySource(const std::string& name, AudioServiceData& data, bool loop) {
    Play(GetSource(name), data, loop);
}

void AudioService::PlaySourceOnce(int id, AudioServiceData& data) { PlayOnce(SourceAt(id), data); }

void AudioService::PlaySourceOnce(const std::string& name, AudioServiceData& data) { PlayOnce(GetSource(name), data); }

void AudioService::StopSource(const std::string& name) {
    if (engine::AudioSource* source = GetSource(name)) source->Stop();
}

void AudioService::StopSource(int id) {
    if (engine::AudioSource* source = SourceAt(id)) source->Stop();
}

void AudioService::PlayMusic(AudioServiceData& data, bool loop) { Play(_musicSource.Get(), data, loop); }

void AudioService::StopMusic() {
    if (engine::AudioSource* music = _musicSource.Get()) music->Stop();
}

void AudioService::PlayFX(AudioServiceData& data) { PlayOnce(_sfxSource.Get(), data); }

void AudioService::PlayFX(AudioServiceData& data, float delay) {
    if (!data.enabled) return;
    // The effects source is not looked up until the wait is over, so the pick counts even if there
    // is none by then. An infinite or NaN delay becomes 0.
    StartRoutine(PlayFXDelay(data.GetClip(), data.volume, std::isfinite(delay) ? delay : 0.0f));
}

// Clip and volume are taken by value because the routine outlives the call that starts it;
// references could dangle after the wait.
engine::Routine AudioService::PlayFXDelay(std::shared_ptr<engine::AudioClip> clip, float volume, float delay) {
    co_await engine::RealSeconds(delay);
    PlayClipOnce(_sfxSource.Get(), clip, volume);
}

void AudioService::SetFloatParam(const std::string& name, float value) {
    if (_master) _master->SetFloat(name, value);
}

void AudioService::SetActiveSnapshot(const std::string& name, float time) {
    if (!_master) return;
    // An unknown snapshot name leaves the mix as it is.
    if (const engine::AudioMixerSnapshot* snapshot = _master->FindSnapshot(name))
        _master->TransitionToSnapshot(snapshot, time);
}

void AudioService::SetMute(bool mute) {
    // Every write reaches the sources (one made since the last write takes it too); listeners
    // hear only real changes.
    _mute.SetValue(mute);
    for (const auto& ref : _audioSources)
        if (engine::AudioSource* source = ref.Get()) source->SetMute(mute);
}

// Keeps the container, so NewSource can fill the list again, with ids starting from 0.
void AudioService::Clear() {
    for (const auto& ref : _audioSources) {
        if (engine::AudioSource* source = ref.Get()) {
            // Silent at once rather than at the end of the frame, when the objects go.
            source->Stop();
            engine::Destroy(&source->Object());
        }
    }
    _audioSources.clear();
    _musicSource = nullptr;
    _sfxSource = nullptr;
}
