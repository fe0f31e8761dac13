/*
 * Keeps a tree of volume groups whose decibels multiply into one gain. Parameters set a group's
 * level directly, while snapshots move the others over time: a transition notes each starting
 * level in `from_`, and Advance carries them towards `target_` until `from_` is emptied. Level
 * changes mark the audio world's gains dirty, and the destructor untracks the mixer there.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioWorld.h"

namespace engine {

float DecibelsToGain(float decibels) {
    // Written as a negation so that NaN gives silence too. Above the floor, 0 dB is 1, -20 dB is
    // 0.1 and 20 dB is 10.
    if (!(decibels > kSilentDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerGroup::Gain() const {
    float gain = 1.0f;
    // One silent ancestor silences the group; -20 dB inside a -20 dB parent gives 0.1 * 0.1 =
    // 0.01.
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) gain *= DecibelsToGain(g->decibels_);
    return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    auto master = std::make_shared<AudioMixerGroup>();
    master->name_ = "Master";
    groups_.push_back(std::move(master));
}

AudioMixer::~AudioMixer() { AudioWorld::Get().Untrack(this); }

// Snapshots taken earlier have no entry for the new group, so a transition to one leaves its level
// alone unless SetSnapshotVolume adds it.
std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    auto group = std::make_shared<AudioMixerGroup>();
    group->name_ = name;
    group->parent_ = parent ? parent : Master();
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->name_ == name) return g;
    return nullptr;
}

void AudioMixer::ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    if (group) exposed_[parameter] = group;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = exposed_.find(parameter);
    // NaN is refused because clamp would let it through.
    if (it == exposed_.end() || std::isnan(decibels)) return false;
    it->second->decibels_ = std::clamp(decibels, kSilentDecibels, 20.0f);
    // Pinning keeps later transitions off this group, and the erase takes it out of a running one,
    // which would otherwise overwrite the level at the next Advance.
    it->second->pinned_ = true;
    from_.erase(it->second.get());
    AudioWorld::Get().MarkGainsDirty();
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    decibels = it->second->decibels_;
    return true;
}

AudioMixerSnapshot* AudioMixer::AddSnapshot(const std::string& name) {
    auto snapshot = std::make_unique<AudioMixerSnapshot>();
    snapshot->name_ = name;
    for (const auto& g : groups_) snapshot->decibels_[g.get()] = g->decibels_;
    snapshots_.push_back(std::move(snapshot));
    if (!target_) target_ = snapshots_.back().get();
    return snapshots_.back().get();
}

void AudioMixer::SetSnapshotVolume(AudioMixerSnapshot* snapshot, const std::shared_ptr<AudioMixerGroup>& group,
                                   float decibels) {
    if (!snapshot || !group) return;
    snapshot->decibels_[group.get()] = std::clamp(decibels, kSilentDecibels, 20.0f);
    // The starting snapshot is the mixer's state until something moves it.
    if (snapshot == target_ && duration_ <= 0 && !group->pinned_) {
        group->decibels_ = snapshot->decibels_[group.get()];
        AudioWorld::Get().MarkGainsDirty();
    }
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& name) const {
    for (const auto& s : snapshots_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float seconds) {
    if (!snapshot) return;
    target_ = snapshot;
    from_.clear();
    // Starts from the present levels, so a transition that interrupts another goes on from where
    // that one had got to, without a jump.
    for (const auto& g : groups_)
        if (!g->pinned_) from_[g.get()] = g->decibels_;
    elapsed_ = 0;
    duration_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
    AudioWorld::Get().Track(this);
    // Applies a zero-length change at once; a longer one stays at its start until time passes.
    Advance(0);
}

void AudioMixer::Advance(double realSeconds) {
    if (!target_ || from_.empty()) return;
    elapsed_ += std::max(0.0, realSeconds);
    // Linear in decibels: from 0 to -20 dB over 2 s, 0.5 s gives u = 0.25 and -5 dB.
    const double u = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
    for (auto& [group, from] : from_) {
        auto it = target_->decibels_.find(group);
        const float to = it != target_->decibels_.end() ? it->second : from;
        group->decibels_ = static_cast<float>(from + (to - from) * u);
    }
    AudioWorld::Get().MarkGainsDirty();
    if (u >= 1.0) {
        // Ends the transition. The zero duration lets SetSnapshotVolume act on the current levels
        // again.
        from_.clear();
        duration_ = 0;
    }
}

}  // namespace engine
