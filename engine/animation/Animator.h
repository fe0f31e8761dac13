#pragma once
// The animation component: named states that each play a clip, float parameters, and an
// enabled flag. Enabling it (re)starts its default state from the beginning, which is how a
// slot plays its "collected" animation once it is switched on. A state may take its clip
// position from a parameter instead of the clock ("MotionTime" style: the parameter is the
// normalised time), so a face can follow how far its block has been pulled.
//
// Clips are sampled in this component's late step, after the frame's per-frame steps and
// routines have set the parameters. A state that follows a parameter samples only when the
// parameter has moved (or the state was just entered): at rest it costs nothing.
//
// This folder: Animator (this component), AnimationClip (keyed curves on named properties) and
// AnimationTargets (what a clip drives besides transforms:
// colours and named float properties).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state holds still
    float speed = 1;
    // When set, the named float parameter is the normalised time of the clip.
    std::string motionTimeParameter;
    // A state that does not loop moves on to this one when it ends ("" stays on the last frame).
    std::string next;
};

class Animator : public ComponentT<Animator> {
public:
    // The identifier of a parameter name: equal names give equal ids in every run.
    static int StringToHash(std::string_view name);

    bool unscaledTime = false;  // follow real time rather than the game clock

    void AddParameter(const std::string& name, float value = 0);
    bool HasParameter(int id) const { return FindParameter(id) != nullptr; }
    // Unknown parameters are not created: one warning per parameter names it and this object.
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }

    // The first state added is the default one unless SetDefaultState names another.
    void AddState(AnimatorState state);
    void SetDefaultState(const std::string& name) { defaultState_ = name; }
    const std::string& DefaultState() const { return defaultState_; }

    // Switches to a state, at a normalised time. An unknown name logs an error and changes
    // nothing.
    bool Play(const std::string& state, float normalizedTime = 0);
    const std::string& CurrentState() const { return current_; }
    // Of the current state: 0 at its start, 1 at its end, above 1 once a clip has looped.
    float NormalizedTime() const;
    bool IsPlaying(const std::string& state) const { return current_ == state; }

    // Advances by `dt` seconds and samples the current clip (the late step does this itself).
    void Advance(float dt);

    Animator() = default;
    Animator(const Animator& o)
        : ComponentT<Animator>(o), unscaledTime(o.unscaledTime), states_(o.states_), params_(o.params_),
          names_(o.names_), defaultState_(o.defaultState_), motionIds_(o.motionIds_) {}

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void SetFloat(int id, float value, std::string_view name);
    const AnimatorState* Find(const std::string& name) const;
    // The current state, found by place: a name compared and a parameter name hashed in every
    // late step added up across a board of faces.
    const AnimatorState* Current() const {
        return currentIndex_ < states_.size() ? &states_[currentIndex_] : nullptr;
    }
    void SetCurrent(const std::string& name);
    void Settle(bool settled);
    void Sample();

    std::vector<AnimatorState> states_;
    // An animator has a handful of parameters: side by side in one block, they are found
    // without chasing tree nodes across the heap every frame.
    std::vector<std::pair<int, float>> params_;
    float* FindParameter(int id) {
        for (auto& p : params_)
            if (p.first == id) return &p.second;
        return nullptr;
    }
    const float* FindParameter(int id) const { return const_cast<Animator*>(this)->FindParameter(id); }
    std::map<int, std::string> names_;
    std::string defaultState_;
    std::string current_;
    size_t currentIndex_ = SIZE_MAX;  // where current_ is in states_ (SIZE_MAX: none)
    std::vector<int> motionIds_;       // beside each state: its motion time parameter's id
    float time_ = 0;  // seconds into the current state's clip, before looping
    std::set<int> warnedParams_;
    bool warnedMissingPath_ = false;
    // The objects the sampled clip's tracks name, found once: looking paths up by name in every
    // frame was most of what a board full of animated faces cost. A target that is gone, or was
    // not there, is looked up again.
    std::shared_ptr<const AnimationClip> targetsClip_;
    std::vector<Ref<SceneObject>> targets_;
    // The normalised time last written by a state that follows a parameter (-1: none yet).
    float sampledMotionTime_ = -1;
    // True once a state that follows a parameter has been sampled and neither the state nor any
    // parameter has changed since: the late step then returns before touching the clip.
    bool settled_ = false;
};

}  // namespace engine
