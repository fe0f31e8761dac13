#pragma once
// A clip: curves over time for transform channels (local position, scale, Euler rotation), a
// colour and named float properties, on the animated object or on objects below it named by a
// path ("Eyes/Left"). A channel without keys is left alone, so a clip that only moves y keeps
// x and z as they are.
#include <array>
#include <string>
#include <vector>

#include "engine/resources/Curve.h"

namespace engine {

class SceneObject;

enum class AnimatedProperty { LocalPosition, LocalScale, LocalEulerAngles, Color, Float };

struct AnimationTrack {
    std::string path;  // "" the animated object itself; names of children joined by '/'
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string name;  // Float tracks: the property handed to the target component
    // x, y, z (unused w) for transforms; r, g, b, a for colours; [0] for floats.
    std::array<AnimationCurve, 4> curves;
};

class AnimationClip {
public:
    std::string name;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    AnimationClip() = default;
    AnimationClip(std::string n, bool looping) : name(std::move(n)), loop(looping) {}

    // The explicit length, or the time of the last key of any curve.
    float Length() const;
    void SetLength(float seconds) { length_ = seconds; }

    AnimationClip& AddTransform(const std::string& path, AnimatedProperty property, AnimationCurve x,
                                AnimationCurve y, AnimationCurve z);
    AnimationClip& AddColor(const std::string& path, AnimationCurve r, AnimationCurve g, AnimationCurve b,
                            AnimationCurve a);
    AnimationClip& AddFloat(const std::string& path, const std::string& property, AnimationCurve curve);

    // Writes every track's value at `time` seconds. Tracks whose object is missing are skipped;
    // the first such path goes to `missing` when given.
    void Sample(SceneObject& root, float time, std::string* missing = nullptr) const;

    // The object a path names below `root`, or null.
    static SceneObject* Resolve(SceneObject& root, const std::string& path);
    // Writes one track's value at `time` to the object its path names (for callers that keep
    // the resolved objects).
    static void Apply(const AnimationTrack& track, SceneObject& object, float time);

private:
    float length_ = -1;
};

}  // namespace engine
