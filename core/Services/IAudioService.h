/*
 * Pure interface that separates code wanting sound from the class producing it: callers get the
 * current implementation from Services::Audio(), which returns null while the slot is empty. A
 * source can be addressed by name or by integer id, and GetSourceId leads from a source pointer to
 * the id form. Mute is read and written here, with OnMuteChanged for those who must follow it.
 */
#pragma once
// Named sound sources, music and effects, mute and the mixer.
#include <string>

#include "engine/events/Event.h"

class AudioServiceData;
namespace engine {
class AudioSource;
}

class IAudioService {
public:
    virtual ~IAudioService() = default;

    virtual engine::AudioSource* NewSource(const std::string& name) = 0;
    // The data is a non-const reference in all the play calls, so callers need a named object, not
    // a temporary.
    virtual void PlaySource(int id, AudioServiceData& data, bool loop) = 0;
    virtual void PlaySource(const std::string& name, AudioServiceData& data, bool loop) = 0;
    virtual void PlaySourceOnce(int id, AudioServiceData& data) = 0;
    virtual void PlaySourceOnce(const std::string& name, AudioServiceData& data) = 0;
    virtual void StopSource(const std::string& name) = 0;
    virtual void StopSource(int id) = 0;
    virtual void PlayMusic(AudioServiceData& data, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PlayFX(AudioServiceData& data) = 0;
    virtual void PlayFX(AudioServiceData& data, float delay) = 0;
    virtual void SetFloatParam(const std::string& name, float value) = 0;
    virtual void SetActiveSnapshot(const std::string& name, float time) = 0;
    virtual bool Mute() const = 0;
    virtual void SetMute(bool mute) = 0;
    // Raised with the new flag whenever mute really changes (not on a write of the same flag).
    virtual engine::EventSource<bool>& OnMuteChanged() = 0;
    virtual void Clear() = 0;
    virtual int GetSourceId(const engine::AudioSource* source) const = 0;
    virtual void InitAudioObject() = 0;
    virtual engine::AudioSource* GetSource(const std::string& name) = 0;
};
