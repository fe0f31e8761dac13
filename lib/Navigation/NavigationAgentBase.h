#pragma once
// Steers its object along a path on the navigation mesh to a point, or after another object,
// while its own footprint obstacle (a child "Obstacle") carves a hole in the mesh around it, so
// that other agents path around it. Paths start just outside that hole: from in front of the
// agent towards the target, else from its right, else from behind it.
//
// The agent turns towards the next corner in the horizontal plane and only moves while its
// heading agrees with the way to that corner; its speed eases towards the cruising speed and
// decays while it turns on the spot.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/nav/NavMeshObstacle.h"

struct CarveSettings {
    engine::Vec3 Center{0, 0, 0};  // kept with the settings; the obstacle stays centred on the agent
    float Radius = 0.2f;
    float Height = 1.0f;
    bool Carving = true;
};

struct MoveSettings {
    float _rotateSpeed = 5;
    float _speed = 5;
    float _acceleration = 2;
    float _stopDistance = 0.5f;
    float _minMoveDot = 0.5f;
    bool UpdateInFixedUpdate = false;
};

class NavigationAgentBase : public engine::ComponentT<NavigationAgentBase> {
public:
    static constexpr float PATH_OFFSET = 0.01f;
    static constexpr float SAMPLE_POSITION_SAVE_MULTIPLIER = 1.5f;

    engine::OwnedEvent<NavigationAgentBase> OnGotPosition;

    CarveSettings _carveSettings;
    MoveSettings _moveSettings;
    bool IsMoving = false;

    bool GoTo(engine::SceneObject* target, bool lockToTarget, bool allwaysFollow);
    bool GoTo(const engine::Vec3& point);
    bool CalculatePath();

    // From the agent's centre to just outside the hole its own obstacle carves.
    float Offset() const;
    bool NotNearLockedTarget() const;

    // One step of the agent: arrival, following, moving.
    void UpdateAgent(float dt);
    void Move(float dt);

    // What the editor does when the agent's values are checked: makes the footprint obstacle
    // when there is none and gives it the carve settings.
    void SetUpObstacle();

    const std::vector<engine::Vec3>& Points() const { return _points; }
    const engine::Vec3& TargetPosition() const { return _targetPosition; }
    float CurrentSpeed() const { return _currentSpeed; }
    engine::SceneObject* LockedTarget() const { return _lockedTarget.Get(); }
    engine::NavMeshObstacle* Obstacle() const { return _navMeshObstacle.Get(); }

    void RemapRefs(engine::RefRemapper& r) override {
        r(_lockedTarget);
        r(_navMeshObstacle);
    }

protected:
    void OnUpdate() override;
    void OnPhysicsStep() override;

    engine::Vec3 _targetPosition{0, 0, 0};
    std::vector<engine::Vec3> _points;
    engine::Ref<engine::SceneObject> _lockedTarget;
    bool _allwaysFollow = false;
    float _currentSpeed = 0;
    engine::Ref<engine::NavMeshObstacle> _navMeshObstacle;

private:
    // A target that is not a number is refused with one warning until a sound one comes.
    bool AcceptTarget(const engine::Vec3& point);
    bool _warnedTarget = false;
};
