/*
 * Plays named states on this component's object and the objects its clip tracks name. Play picks a
 * state, Advance moves the clock in time_, and Sample turns that clock, or a parameter, into a
 * normalised time and applies the clip's tracks. Changes to the state or to a parameter's value
 * call Settle(false), because a settled animator returns from Advance at once. states_ and
 * motionIds_ run side by side, and currentIndex_ points into both.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps a signed char from spreading its sign over the upper bits, which would
        // give non-ASCII names different ids on platforms where char is unsigned.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::AddParameter(const std::string& name, float value) {
    const int id = StringToHash(name);
    if (float* p = FindParameter(id)) *p = value;
    else params_.emplace_back(id, value);
    Settle(false);
    names_[id] = name;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    float* parameter = FindParameter(id);
    if (!parameter) {
        // insert reports true only for an id not seen before, so a caller that sets an unknown
        // parameter every frame logs once.
        if (warnedParams_.insert(id).second) {
            // Appended piece by piece: GCC 12 misreads the one-expression form (-Wrestrict).
            std::string which;
            if (name.empty()) {
                which = "with id ";
                which += std::to_string(id);
            } else {
                which = "\"";
                which += name;
                which += "\"";
            }
            log::Warning("Animator on \"" + Object().Name() + "\": no float parameter " + which +
                             "; the value is ignored",
                         &Object());
        }
        return;
    }
    // Writing the same value again leaves a settled animator asleep.
    if (*parameter != value) Settle(false);
    *parameter = value;
}

float Animator::GetFloat(int id) const {
    const float* parameter = FindParameter(id);
    return parameter ? *parameter : 0.0f;
}

void Animator::AddState(AnimatorState state) {
    if (defaultState_.empty()) defaultState_ = state.name;
    const int motionId = state.motionTimeParameter.empty() ? 0 : StringToHash(state.motionTimeParameter);
    bool replaced = false;
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state.name) {
            // A replacement keeps its index, so currentIndex_ stays right if this state is
            // playing; its motion id has to change with it.
            states_[i] = std::move(state);
            motionIds_[i] = motionId;
            replaced = true;
            break;
        }
    if (!replaced) {
        states_.push_back(std::move(state));
        motionIds_.push_back(motionId);
    }
    Settle(false);
    // States added to a running animator that had none: it starts as if just enabled.
    if (current_.empty() && Object().IsActiveInHierarchy() && Enabled() && Find(defaultState_))
        Play(defaultState_, 0);
}

void Animator::Settle(bool settled) {
    if (settled_ == settled) return;
    settled_ = settled;
    // Settled, the late step has nothing to do until one of the changes above unsettles it.
    SetLateUpdateAsleep(settled);
}

void Animator::SetCurrent(const std::string& name) {
    Settle(false);
    current_ = name;
    // Stays SIZE_MAX when no state has this name, which Current reads as having no state.
    currentIndex_ = SIZE_MAX;
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) currentIndex_ = i;
}

const AnimatorState* Animator::Find(const std::string& name) const {
    for (const AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = Find(state);
    if (!s) {
        log::Error("Animator on \"" + Object().Name() + "\": no state named \"" + state + "\"", &Object());
        return false;
    }
    SetCurrent(state);
    // -1 lies outside the 0 to 1 that Sample works with, so the next sample writes even if the
    // parameter has not moved.
    sampledMotionTime_ = -1;
    const float len = s->clip ? s->clip->Length() : 0.0f;
    // Not clamped here: on a 2-second clip 0.5 starts at 1 second and 1.5 at 3 seconds, which
    // Sample then wraps or clamps.
    time_ = std::isfinite(normalizedTime) ? normalizedTime * len : 0.0f;
    return true;
}

float Animator::NormalizedTime() const {
    const AnimatorState* s = Current();
    if (!s) return 0;
    if (!s->motionTimeParameter.empty()) return GetFloat(s->motionTimeParameter);
    const float len = s->clip ? s->clip->Length() : 0.0f;
    return len > 0 ? time_ / len : 0.0f;
}

void Animator::OnEnable() {
    warnedMissingPath_ = false;
    sampledMotionTime_ = -1;
    SetCurrent({});
    time_ = 0;
    if (!defaultState_.empty() && Find(defaultState_)) Play(defaultState_, 0);
}

void Animator::OnLateUpdate() { Advance(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void Animator::Advance(float dt) {
    if (settled_) return;
    const AnimatorState* s = Current();
    if (!s) return;
    // A non-finite dt leaves the clock alone, since a NaN added to time_ would stay there; the
    // pose is still sampled.
    if (s->motionTimeParameter.empty() && std::isfinite(dt)) {
        time_ += dt * s->speed;
        const float len = s->clip ? s->clip->Length() : 0.0f;
        if (s->clip && !s->clip->loop && time_ >= len && !s->next.empty() && Find(s->next)) {
            const float over = time_ - len;
            const std::string next = s->next;
            Sample();  // the last frame of this state is shown before moving on
            Play(next, 0);
            // Carries the overrun into the next state: a 1-second clip that reached 1.05 starts
            // its successor at 0.05 seconds. Play sets the clock to zero, so this has to follow
            // it. The new state's first pose is written by the next Advance.
            time_ = over;
            return;
        }
    }
    Sample();
}

void Animator::Sample() {
    const AnimatorState* s = Current();
    if (!s || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    const float len = clip.Length();
    float t;  // normalised
    if (!s->motionTimeParameter.empty()) t = GetFloat(motionIds_[currentIndex_]);
    else t = len > 0 ? time_ / len : 0.0f;
    if (!std::isfinite(t)) t = 0;
    // A looping clip repeats (1 is its start again); one that does not loop holds its ends.
    if (clip.loop) t -= std::floor(t);
    else t = std::clamp(t, 0.0f, 1.0f);
    // A state following a parameter that has not moved would write what it wrote last time.
    const bool byParameter = !s->motionTimeParameter.empty();
    // Comes before the early return below, so an unmoved parameter also puts the late step to
    // sleep. A state run by the clock stays unsettled.
    Settle(byParameter);
    if (byParameter && t == sampledMotionTime_ && targetsClip_ == s->clip) return;
    sampledMotionTime_ = byParameter ? t : -1;
    // Targets are indexed by track, so they belong to one clip. Holding targetsClip_ also keeps
    // that clip's address from being reused by another.
    if (targetsClip_ != s->clip) {
        targetsClip_ = s->clip;
        targets_.assign(clip.tracks.size(), Ref<SceneObject>());
    }
    std::string missing;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        SceneObject* target = targets_[i].Get();
        if (!target) {
            target = AnimationClip::Resolve(Object(), track.path);
            targets_[i].Reset(target);
        }
        if (target) AnimationClip::Apply(track, *target, t * len);
        else if (!warnedMissingPath_ && missing.empty()) missing = track.path;
    }
    if (!missing.empty()) {
        // Only the first missing path is named, once until the next OnEnable; the tracks whose
        // targets were found have been applied by now.
        warnedMissingPath_ = true;
        log::Warning("Animator on \"" + Object().Name() + "\": clip \"" + clip.name + "\" animates \"" + missing +
                         "\", which is not there",
                     &Object());
    }
}

}  // namespace engine
