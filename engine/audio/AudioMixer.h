#pragma once
// A mixer: a tree of groups under "Master", each with a volume in decibels, so that music and
// effects can be turned down apart and together. Some group volumes are exposed under a name
// for the game to set; snapshots are named sets of group volumes that the mixer moves to over a
// given time, in real seconds (a paused game still fades).
//
// An exposed parameter, once set, belongs to whoever set it: snapshots no longer move that
// group's volume, so a player's volume setting survives a change of mood.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

inline constexpr float kSilentDecibels = -80.0f;

class AudioMixerGroup {
public:
    const std::string& Name() const { return name_; }
    const AudioMixerGroup* Parent() const { return parent_.get(); }
    float VolumeDecibels() const { return decibels_; }
    // The linear gain this group and its ancestors give a sound (0 at or below -80 dB).
    float Gain() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float decibels_ = 0;
    bool pinned_ = false;  // set through an exposed parameter
};

class AudioMixerSnapshot {
public:
    const std::string& Name() const { return name_; }

private:
    friend class AudioMixer;
    std::string name_;
    std::map<const AudioMixerGroup*, float> decibels_;
};

class AudioMixer {
public:
    explicit AudioMixer(std::string name = "Mixer");
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    const std::string& Name() const { return name_; }

    std::shared_ptr<AudioMixerGroup> Master() const { return groups_.front(); }
    // A new group under `parent` (the master when null).
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::shared_ptr<AudioMixerGroup>& parent = {});
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;

    // Names `group`'s volume as a parameter.
    void ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group);
    // False (and nothing changes) for a name that is not exposed or a value that is not a number.
    // Values are clamped to [-80, 20] dB.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;

    // A snapshot holds a volume for every group; the first one added is where the mixer starts.
    AudioMixerSnapshot* AddSnapshot(const std::string& name);
    void SetSnapshotVolume(AudioMixerSnapshot* snapshot, const std::shared_ptr<AudioMixerGroup>& group, float decibels);
    // Null for a name the mixer lacks.
    AudioMixerSnapshot* FindSnapshot(const std::string& name) const;
    // Moves every group not set through a parameter from where it is to the snapshot's volume,
    // linearly in decibels over `seconds` of real time (at once for 0 or less).
    void TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float seconds);
    const AudioMixerSnapshot* TargetSnapshot() const { return target_; }

    // Advances a transition by `realSeconds`. The audio world calls it every frame for every
    // mixer in use; tests may call it directly.
    void Advance(double realSeconds);

private:
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> exposed_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    const AudioMixerSnapshot* target_ = nullptr;
    std::map<AudioMixerGroup*, float> from_;
    double elapsed_ = 0;
    double duration_ = 0;
};

float DecibelsToGain(float decibels);

}  // namespace engine
