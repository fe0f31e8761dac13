/*
 * Builds clips track by track and writes their values into a scene object hierarchy. Sample walks
 * the tracks in order, finds each one's object with Resolve and passes it to Apply, which
 * evaluates the curves and writes to the transform or to a component. Later tracks therefore win
 * when two drive the same channel. The clip keeps no playback position or resolved objects, so
 * callers supply the time and may cache the objects and call Apply directly.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/animation/AnimationTargets.h"
#include "engine/core/SceneObject.h"

namespace engine {

float AnimationClip::Length() const {
    // Negative means no explicit length, so an explicit 0 is honoured. Otherwise the latest last
    // key counts: curves ending at 0.5 and 2 give 2, and a clip without keys gives 0. Reading only
    // the last key relies on keys being in time order.
    if (length_ >= 0) return length_;
    float end = 0;
    for (const AnimationTrack& t : tracks)
        for (const AnimationCurve& c : t.curves)
            if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    return end;
}

AnimationClip& AnimationClip::AddTransform(const std::string& path, AnimatedProperty property, AnimationCurve x,
                                           AnimationCurve y, AnimationCurve z) {
    AnimationTrack t;
    t.path = path;
    t.property = property;
    // The empty fourth curve keeps the array in step with colour tracks, which use all four.
    t.curves = {std::move(x), std::move(y), std::move(z), AnimationCurve{}};
    tracks.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::AddColor(const std::string& path, AnimationCurve r, AnimationCurve g,
                                       AnimationCurve b, AnimationCurve a) {
    AnimationTrack t;
    t.path = path;
    t.property = AnimatedProperty::Color;
    t.curves = {std::move(r), std::move(g), std::move(b), std::move(a)};
    tracks.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::AddFloat(const std::string& path, const std::string& property, AnimationCurve curve) {
    AnimationTrack t;
    t.path = path;
    t.property = AnimatedProperty::Float;
    t.name = property;
    t.curves[0] = std::move(curve);
    tracks.push_back(std::move(t));
    return *this;
}

SceneObject* AnimationClip::Resolve(SceneObject& root, const std::string& path) {
    SceneObject* o = &root;
    size_t from = 0;
    while (o && from < path.size()) {
        size_t slash = path.find('/', from);
        // Turning npos into the path's size makes the last name end the loop; npos + 1 would wrap
        // to 0 and start over. For "Eyes/Left", the slash at 4 gives "Eyes", then 9 gives "Left"
        // and from becomes 10. Empty names are skipped, and an empty path yields the root.
        if (slash == std::string::npos) slash = path.size();
        if (slash > from) o = o->FindChild(path.substr(from, slash - from));
        from = slash + 1;
    }
    return o;
}

namespace {
template <class V>
V Channels(const AnimationTrack& t, float time, V current, int count) {
    for (int i = 0; i < count; ++i) {
        const AnimationCurve& c = t.curves[static_cast<size_t>(i)];
        // Starting from the current value is what leaves keyless channels as they are.
        if (!c.keys.empty()) current[i] = c.Evaluate(time);
    }
    return current;
}
}  // namespace

void AnimationClip::Sample(SceneObject& root, float time, std::string* missing) const {
    for (const AnimationTrack& t : tracks) {
        SceneObject* o = Resolve(root, t.path);
        if (!o) {
            // Only an empty string is filled, so the first missing path survives later ones.
            if (missing && missing->empty()) *missing = t.path;
            continue;
        }
        Apply(t, *o, time);
    }
}

void AnimationClip::Apply(const AnimationTrack& t, SceneObject& object, float time) {
    SceneObject* o = &object;
    Transform& tr = o->GetTransform();
    // A value the target already holds is not written again: a clip that has ended holds its
    // last frame every frame, and a write would tell everyone observing the transform of a change
    // that did not happen (the interface would lay itself out again every frame for nothing).
    switch (t.property) {
        case AnimatedProperty::LocalPosition:
            if (const Vec3 v = Channels(t, time, tr.LocalPosition(), 3); v != tr.LocalPosition()) tr.SetLocalPosition(v);
            break;
        case AnimatedProperty::LocalScale:
            if (const Vec3 v = Channels(t, time, tr.LocalScale(), 3); v != tr.LocalScale()) tr.SetLocalScale(v);
            break;
        case AnimatedProperty::LocalEulerAngles: {
            const Vec3 now = tr.LocalEulerAngles();
            if (const Vec3 v = Channels(t, time, now, 3); v != now) tr.SetLocalEulerAngles(v);
            break;
        }
        case AnimatedProperty::Color:
            for (auto& c : o->Components())
                if (auto* target = dynamic_cast<AnimatedColorTarget*>(c.get()); target && !c->IsDestroying()) {
                    // Read first so that a track with only alpha keys writes back the red, green
                    // and blue it found.
                    const Color now = target->AnimatedColor();
                    Vec4 v = Channels(t, time, Vec4(now.r, now.g, now.b, now.a), 4);
                    target->SetAnimatedColor({v.x, v.y, v.z, v.w});
                    // Leaves the loop, not the switch: the first live colour target alone is
                    // animated.
                    break;
                }
            break;
        case AnimatedProperty::Float:
            if (t.curves[0].keys.empty()) break;
            for (auto& c : o->Components())
                if (auto* target = dynamic_cast<AnimatedFloatTarget*>(c.get()); target && !c->IsDestroying())
                    if (target->SetAnimatedFloat(t.name, t.curves[0].Evaluate(time))) break;
            break;
    }
}

}  // namespace engine
