/*
 * Replans as it walks: GoTo stores a target and has CalculatePath find the corners, UpdateAgent
 * chooses between arrival, following and moving, and Move turns, eases the speed, steps and plans
 * again from the new place. They share _points, which only a successful plan replaces, and
 * IsMoving, which tells whether the agent is under way. Offset works from _carveSettings, so
 * SetUpObstacle has to run after those change to keep the hole and the path start in step.
 */
#include "lib/Navigation/NavigationAgentBase.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/time/Time.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/Debug.h"

using engine::Vec3;

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 NormalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f && std::isfinite(len) ? v / len : Vec3(0);
}

engine::Vec2 NormalizedOrZero2(const engine::Vec2& v) {
    const float len = glm::length(v);
    return len > 1e-6f && std::isfinite(len) ? v / len : engine::Vec2(0);
}

}  // namespace

// Infinite coordinates are refused as well as NaN. A refusal stops the agent but leaves
// _targetPosition and the last path untouched.
bool NavigationAgentBase::AcceptTarget(const Vec3& point) {
    if (Finite(point)) {
        _warnedTarget = false;
        return true;
    }
    if (!_warnedTarget) {
        _warnedTarget = true;
        Debug::LogWarning("NavigationAgentBase on \"" + Object().Name() +
                          "\": the target position is not a number; the agent stays where it is");
    }
    IsMoving = false;
    _currentSpeed = 0;
    return false;
}

// The lock changes first, whatever the outcome: a null target ends an earlier lock, and one
// without a path stays locked, so that a following agent can try again.
bool NavigationAgentBase::GoTo(engine::SceneObject* target, bool lockToTarget, bool allwaysFollow) {
    if (lockToTarget) {
        _lockedTarget = target;
        _allwaysFollow = allwaysFollow;
    } else {
        _lockedTarget = nullptr;
        _allwaysFollow = false;
    }
    if (!target) {
        IsMoving = false;
        return false;
    }
    const Vec3 position = target->GetTransform().Position();
    if (!AcceptTarget(position)) return false;
    _targetPosition = position;
    IsMoving = CalculatePath();
    return IsMoving;
}

bool NavigationAgentBase::GoTo(const Vec3& point) {
    if (!AcceptTarget(point)) return false;
    _targetPosition = point;
    IsMoving = CalculatePath();
    return IsMoving;
}

float NavigationAgentBase::Offset() const {
    return _carveSettings.Radius + PATH_OFFSET + engine::NavMesh::GetSettingsByIndex(0).agentRadius;
}

bool NavigationAgentBase::NotNearLockedTarget() const {
    const engine::SceneObject* target = _lockedTarget.Get();
    if (!target) return false;
    const Vec3 a = GetTransform().Position(), b = target->GetTransform().Position();
    // Height is ignored. Offset is added because paths start about that far from the centre, while
    // arrival is measured from the path's start; without it an agent that had just arrived could
    // set off again.
    return glm::distance(engine::Vec2(a.x, a.z), engine::Vec2(b.x, b.z)) > _moveSettings._stopDistance + Offset();
}

bool NavigationAgentBase::CalculatePath() {
    const Vec3 position = GetTransform().Position();
    const float offset = Offset();
    const float radius = offset * SAMPLE_POSITION_SAVE_MULTIPLIER;
    Vec3 dir = NormalizedOrZero(_targetPosition - position);
    for (int attempt = 0; attempt < 3; ++attempt) {
        engine::NavMeshHit hit;
        Vec3 end = _targetPosition;
        // A target off the mesh is moved to the nearest point within the radius; failing that, the
        // end of the last path serves.
        if (engine::NavMesh::SamplePosition(_targetPosition, hit, radius, engine::NavMesh::AllAreas)) end = hit.position;
        else if (!_points.empty()) end = _points.back();
        engine::NavMeshHit start;
        if (engine::NavMesh::SamplePosition(position + dir * offset, start, radius, engine::NavMesh::AllAreas)) {
            engine::NavMeshPath path;
            Tarvo::Utils::ExtensionMethods::CalculatePath(start.position, end, path);
            if (path.status != engine::NavMeshPathStatus::PathInvalid && !path.corners.empty()) {
                _points = std::move(path.corners);
                return true;
            }
        }
        // The right-hand side of the last direction: for a target towards +Z the attempts start at
        // +Z, +X and then -Z.
        dir = engine::LookRotation(dir, Vec3(0, 1, 0)) * Vec3(1, 0, 0);
    }
    return false;
}

void NavigationAgentBase::UpdateAgent(float dt) {
    // Fewer than two corners count as distance 0, which is an arrival for any positive
    // _stopDistance.
    const float d = _points.size() >= 2 ? glm::distance(_points.front(), _points.back()) : 0.0f;
    if (IsMoving) {
        if (d < _moveSettings._stopDistance) {
            // Cleared before the event, so that a handler can call GoTo and its new state is not
            // overwritten.
            IsMoving = false;
            _currentSpeed = 0;
            OnGotPosition.Raise();
        } else {
            // The target may have moved, so its position is read again at each step. If no path is
            // found, Move still runs and eases the speed towards 0.
            if (engine::SceneObject* target = _lockedTarget.Get()) GoTo(target, true, _allwaysFollow);
            Move(dt);
        }
    } else if (_allwaysFollow && _lockedTarget && NotNearLockedTarget()) {
        GoTo(_lockedTarget.Get(), true, true);
    }
}

void NavigationAgentBase::Move(float dt) {
    if (_points.size() < 2) return;
    engine::Transform& t = GetTransform();
    const Vec3 position = t.Position();
    // Corner 0 is the path's start just outside the agent's own hole, so corner 1 is the one to
    // head for.
    const Vec3 dir = NormalizedOrZero(_points[1] - position);
    Vec3 f = t.Forward();
    // Straight away from the corner, the blend below passes through zero and an agent would face
    // away for ever: it starts the turn a degree to its right instead.
    const engine::Vec2 flat = NormalizedOrZero2(engine::Vec2(f.x, f.z));
    const engine::Vec2 want = NormalizedOrZero2(engine::Vec2(dir.x, dir.z));
    if (glm::dot(flat, want) < -0.9999f) f = glm::angleAxis(glm::radians(1.0f), Vec3(0, 1, 0)) * f;
    // At speed 5 and a step of 0.02 s, k is 0.1: a tenth of the way to the wanted heading. The
    // clamp keeps a long frame from overshooting.
    const float k = Tarvo::Utils::ExtensionMethods::Clamp01(_moveSettings._rotateSpeed * dt);
    // The vertical part blends towards 0, which brings the agent upright even when the corner is
    // higher or lower.
    const Vec3 turned(f.x + (dir.x - f.x) * k, f.y + (0 - f.y) * k, f.z + (dir.z - f.z) * k);
    if (glm::length(turned) > 1e-6f) t.SetRotation(engine::LookRotation(glm::normalize(turned), Vec3(0, 1, 0)));
    const Vec3 f2 = t.Forward();
    // The agent walks where it faces, but climbs or descends as the way to the corner does.
    const Vec3 m(f2.x, dir.y, f2.z);
    const bool aligned = glm::dot(m, dir) > _moveSettings._minMoveDot;
    const float goal = IsMoving && aligned ? _moveSettings._speed : 0.0f;
    const float step = std::clamp(_moveSettings._acceleration * dt, 0.0f, 1.0f);
    _currentSpeed = _currentSpeed + (goal - _currentSpeed) * step;
    // Returning after the speed update lets the speed decay while the agent turns on the spot.
    if (!aligned) return;
    t.SetPosition(position + m * _currentSpeed * dt);
    // Moves the path's start along with the agent, so that the distance tested in UpdateAgent
    // shrinks. If it fails, the old corners stay in use.
    CalculatePath();
}

void NavigationAgentBase::SetUpObstacle() {
    if (!_navMeshObstacle) {
        engine::SceneObject* child = engine::CreateObject("Obstacle", &GetTransform());
        Tarvo::Utils::ExtensionMethods::ResetLocal(child);
        _navMeshObstacle = child->AddComponent<engine::NavMeshObstacle>();
        // Making the obstacle resets the carve settings to these values; later calls apply
        // whatever they hold by then.
        _carveSettings = CarveSettings{{0, 0, 0}, 0.2f, 1.0f, true};
    }
    engine::NavMeshObstacle* o = _navMeshObstacle.Get();
    o->shape = engine::NavMeshObstacleShape::Capsule;
    o->height = _carveSettings.Height;
    o->radius = _carveSettings.Radius;
    o->carving = _carveSettings.Carving;
    // The hole must follow the agent while it walks, not just when it stands still.
    o->carveOnlyStationary = false;
    Tarvo::Utils::ExtensionMethods::ResetLocal(&o->Object());
}

// Exactly one of the two callbacks drives the agent, so it never takes a double step.
void NavigationAgentBase::OnUpdate() {
    if (!_moveSettings.UpdateInFixedUpdate) UpdateAgent(engine::Time::DeltaTime());
}

void NavigationAgentBase::OnPhysicsStep() {
    if (_moveSettings.UpdateInFixedUpdate) UpdateAgent(engine::Time::DeltaTime());
}
