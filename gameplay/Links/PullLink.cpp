#include "gameplay/Links/PullLink.h"

#include <cmath>

#include "engine/core/SceneObject.h"

using engine::Vec3;

namespace {

// The shortest turn that takes `from` onto `to`, both of unit length.
engine::Quat FromTo(const Vec3& from, const Vec3& to) {
    const float d = glm::dot(from, to);
    if (d > 1.0f - 1e-6f) return engine::QuatIdentity();
    if (d < -1.0f + 1e-6f) {
        // Opposite: any axis across `from` will do.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), from);
        if (glm::dot(axis, axis) < 1e-12f) axis = glm::cross(Vec3(0, 0, 1), from);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to)));
}

}  // namespace

void PullLink::OnCreate() { _scale = GetTransform().LocalScale(); }

void PullLink::Pull(const Vec3& start, const Vec3& end) {
    engine::Transform& t = GetTransform();
    const Vec3 middle = (start + end) * 0.5f;
    t.SetPosition(middle);
    const Vec3 up = middle - start;
    // Two equal points give no direction: the piece keeps its turn.
    if (glm::dot(up, up) > 0) t.SetRotation(FromTo(Vec3(0, 1, 0), glm::normalize(up)));
    _scale.y = glm::distance(start, end) * 0.5f;
    t.SetLocalScale(_scale);
}

void PullLink::SetActive(bool active) { Object().SetActive(active); }
