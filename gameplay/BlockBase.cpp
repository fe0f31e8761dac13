/*
 * Finds a block's components at creation; Init then records the block's cell, scale, turn and
 * world position and sets the marker. Init relies on the collider that OnCreate found, and on the
 * scale and position already given to the block. The drag calls here only write the flag, which
 * wakes the components asleep on the block when its value changes.
 */
#include "gameplay/BlockBase.h"

#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/Renderer.h"
#include "gameplay/BoardCells.h"
#include "presentation/Debug.h"

engine::Vec2 BlockBase::Position() const {
    const engine::Vec3 p = GetTransform().Position();
    return {p.x, p.y};
}

void BlockBase::SetPosition(const engine::Vec2& position) { GetTransform().SetPosition({position.x, position.y, 0}); }

const ::GameConfig& BlockBase::GameConfig() {
    // The fallback is static so that the returned reference outlives the call.
    if (const ::GameConfig* config = Tarvo::Configs::Configs::Get<::GameConfig>()) return *config;
    static const ::GameConfig defaults;
    return defaults;
}


void BlockBase::OnCreate() {
    // Until it is owned, a write to the flag wakes nobody, and copying a flag does not carry its
    // owner over.
    Own(IsDrag);
    _rigidbody = GetComponent<engine::Rigidbody2D>();
    _collider = GetComponent<engine::Collider2D>();
    _distanceJoint2D = GetComponent<engine::DistanceJoint2D>();
    MeshRenderer = GetComponent<engine::MeshRenderer>();
    BlockMaterial = MeshRenderer ? MeshRenderer->SharedMaterial() : nullptr;
}

void BlockBase::Init(GridPosition gridPosition) {
    const float s = BoardCells::ActiveScale();
    engine::Transform& t = GetTransform();
    _defaultScale = t.LocalScale();
    // The radius is scaled in place, so a second Init would scale it again: 0.1 at scale 0.5
    // becomes 0.05, then 0.025.
    if (auto* box = dynamic_cast<engine::BoxCollider2D*>(_collider.Get())) box->SetEdgeRadius(box->EdgeRadius() * s);
    Collider3D = GetComponentInChildren<engine::Collider>(true);
    _defaultRotation = t.EulerAngles().z;
    StartGridPosition = gridPosition;
    CurrentGridPosition = gridPosition;
    // The home point that a MovingBlock measures its distance from and slides back to.
    _worldPosition = t.Position();

    // The marker stays on the board for the rest of the level, whatever happens to the block.
    const engine::TemplateRef& markerRef = GameConfig().SwapPointPrefab;
    if (const engine::SceneObject* marker = markerRef.Get()) {
        const engine::Vec2 p = Position();
        engine::SceneObject* copy = engine::Instantiate(*marker, {p.x, p.y, 0}, engine::QuatIdentity());
        engine::Transform& mt = copy->GetTransform();
        mt.SetLocalScale(mt.LocalScale() * s);
    } else if (!markerRef.Empty()) {
        // Shared by all blocks, so a missing template is logged once and not for each block of the
        // board.
        static bool reported = false;
        if (!reported) {
            reported = true;
            Debug::LogError("GameConfig.json: member \"SwapPointPrefab\": no template named \"" + markerRef.name +
                               "\"; blocks are placed without cell markers");
        }
    }
    Inited = true;
}

void BlockBase::StartDrag(engine::Vec2, bool) { IsDrag = true; }

void BlockBase::Drag(engine::Vec2, engine::Vec2& connectPoint) { connectPoint = {0, 0}; }

void BlockBase::EndDrag(bool) { IsDrag = false; }

void BlockBase::RemapRefs(engine::RefRemapper& r) {
    r(Collider3D);
    r(MeshRenderer);
    r(_rigidbody);
    r(_collider);
    r(_distanceJoint2D);
}
