#pragma once
// The base of every block on the board. It finds the block's physics and drawing parts, records
// where the block started on the grid and in the world, leaves a cell marker under it, and takes
// the three drag calls of the play loop. The base drag calls only keep IsDrag; the kinds that
// move override them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/WakeList.h"
#include "engine/render/Material.h"
#include "gameplay/GridPosition.h"

namespace engine {
class Collider;
class Collider2D;
class DistanceJoint2D;
class MeshRenderer;
class Rigidbody2D;
}  // namespace engine
class GameConfig;

class BlockBase : public engine::Component {
public:
    // A value of the block that other components' steps read (its link, the link's strain, its
    // face, its partner). They sleep while the block stands still, so a new value, written from
    // anywhere, wakes them; it reads and assigns as the plain value does.
    template <class T>
    class Watched {
    public:
        Watched(T value = T{}) : _value(value) {}
        // A copy belongs to the copied block, which takes it over at its creation.
        Watched(const Watched& other) : _value(other._value) {}
        Watched& operator=(const Watched& other) { return *this = other._value; }
        Watched& operator=(T value) {
            const bool changed = !(value == _value);
            _value = value;
            if (changed && _owner) _owner->Changed();
            return *this;
        }
        operator T() const { return _value; }
        friend bool operator==(const Watched& a, const T& b) { return a._value == b; }

    private:
        friend class BlockBase;
        BlockBase* _owner = nullptr;
        T _value;
    };
    // IsDrag: a Watched flag that also counts the blocks held, so that a look for the dragged
    // block costs nothing while none is.
    class DragFlag : public Watched<bool> {
    public:
        DragFlag(bool held = false) : Watched<bool>(held) { _held += held; }
        DragFlag(const DragFlag& other) : Watched<bool>(other) { _held += static_cast<bool>(other); }
        ~DragFlag() { _held -= static_cast<bool>(*this); }
        DragFlag& operator=(const DragFlag& other) { return *this = static_cast<bool>(other); }
        DragFlag& operator=(bool held) {
            _held += static_cast<int>(held) - static_cast<int>(static_cast<bool>(*this));
            Watched<bool>::operator=(held);
            return *this;
        }
        // Blocks (of any kind, shown or not, templates too) whose flag is up.
        static int Held() { return _held; }

    private:
        static inline int _held = 0;
    };

    GridPosition StartGridPosition{0, 0};
    // Equal to StartGridPosition until a matching block is parked elsewhere.
    GridPosition CurrentGridPosition{0, 0};
    // What the pointer ray hits; found at initialisation.
    engine::Ref<engine::Collider> Collider3D;
    // The renderer's shared material, found at creation; a matching block takes its pair's.
    engine::MaterialPtr BlockMaterial;
    engine::Ref<engine::MeshRenderer> MeshRenderer;
    bool Inited = false;
    // Held by the finger, between StartDrag and EndDrag.
    DragFlag IsDrag = false;

    // x and y of the block's world position; setting it puts the block on the board plane.
    engine::Vec2 Position() const;
    void SetPosition(const engine::Vec2& position);
    bool LinkedToGrid() const { return _onDefaultPosition; }
    engine::Collider2D* Collider() const { return _collider.Get(); }
    engine::Rigidbody2D* Rigidbody() const { return _rigidbody.Get(); }
    // The main configuration asset; its defaults when the asset is missing.
    static const ::GameConfig& GameConfig();

    // The base initialisation, with the level's scale factor already applied to the block.
    virtual void Init(GridPosition gridPosition);
    virtual void StartDrag(engine::Vec2 position, bool overideByConnected);
    // The base moves nothing and reports (0, 0).
    virtual void Drag(engine::Vec2 position, engine::Vec2& connectPoint);
    virtual void EndDrag(bool overideByConnected);

    void RemapRefs(engine::RefRemapper& r) override;

    // Something others read of this block changed: a Watched value, its placement, its being
    // shown, a drag. Wakes every component that fell asleep on it (SleepUntilChanged).
    void Changed() { _sleepers.WakeAll(); }
    // `sleeper` has fallen asleep on what it read of this block: it is woken at the next Changed.
    void SleepUntilChanged(engine::Component& sleeper) { _sleepers.Add(sleeper); }

protected:
    void OnCreate() override;
    // Makes `value` this block's own: its writes wake this block's sleepers.
    template <class T>
    void Own(Watched<T>& value) {
        value._owner = this;
    }

    engine::Ref<engine::Rigidbody2D> _rigidbody;
    engine::Ref<engine::Collider2D> _collider;
    engine::Ref<engine::DistanceJoint2D> _distanceJoint2D;
    engine::Vec3 _defaultScale{1, 1, 1};
    engine::Vec3 _worldPosition{0, 0, 0};
    float _defaultRotation = 0;
    // True while the block is held at, or being brought back to, its assigned cell.
    bool _onDefaultPosition = true;

private:
    engine::WakeList _sleepers;
};
