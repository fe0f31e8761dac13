#pragma once
// The item a pair carries: a small model with a 3D body. Inside a block it is only shown (no
// physics, no collisions). When the pair merges, a fresh copy springs out of the merge point with
// a kick towards the camera, grows in, and then flies under a damped pull to the pair's slot of
// the collected-items bar, where it disappears and the slot plays its collected animation. An item
// in flight is registered in the object registry, so others can tell whether items are still on
// their way to the bar.
#include "core/Configs/GameConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace engine {
class Collider;
class SceneObject;
class Rigidbody;
}  // namespace engine
class BarItem;

class BlockItem : public engine::ComponentT<BlockItem> {
public:
    // Closer to the flight target than this (world units), the item has arrived.
    static constexpr float ARRIVAL_DISTANCE = 0.2f;

    // Editor value: a part of the look shown only while the item sits in a block (hidden in the
    // template), such as a rim that sets it off from the block's colour.
    engine::Ref<engine::SceneObject> _inBlockOnly;

    // For the copy that sits inside a block: kinematic, its collider off, its in-block look shown.
    void InBlockSetup();
    // Launches the copy made at a merge. data.BarItem is the pair's slot (empty: no flight).
    void Init(const BlockItemInitData& data, engine::Vec2 parentVelocity);

    engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    engine::Collider* Collider() const { return _collider.Get(); }
    engine::Vec3 DefaultScale() const { return _defaultScale; }

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnCreate() override { FindParts(); }
    // A flight ends when the item is hidden, however that comes about.
    void OnDisable() override;

private:
    void FindParts();
    engine::Routine InitScaleRoutine(BlockItemInitData data);
    engine::Routine MoveToBarRoutine(engine::Ref<BarItem> barItem);

    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::Collider> _collider;
    engine::Vec3 _defaultScale{1, 1, 1};
};
