#pragma once
// The matching block: one of a linked pair carrying the same item and colour. The player drags
// either block and its partner follows through the link; as soon as nothing but the two of them
// lies on the straight path between them they rush together, shrink into each other and the
// main block reports the merge. A block let go without connecting parks in the nearest suitable
// free cell, or drifts towards its partner when there is none.
//
// The work happens in three places: the drag calls of the play loop, a connection test in each
// frame, and the steering of the 2D body in each physics step.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "engine/physics2d/Contact2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/resources/Curve.h"
#include "engine/routine/Routine.h"
#include "gameplay/BlockBase.h"
#include "gameplay/BlockInitData.h"

namespace engine {
struct RaycastHit2D;
}  // namespace engine
class BlockItem;
class BoardCells;

class Block : public engine::ComponentT<Block, BlockBase>,
              public engine::ContactListener2D,
              private engine::TransformObserver,
              private engine::BodyListener2D {
public:
    static constexpr const char* MATERIAL_ALBEDO_COLOR_ID = "_AlbedoColor";
    static constexpr const char* MATERIAL_EMISSION_COLOR_ID = "_EmissionColor";
    // How far (in cells) the connection test's rays look before they look along the whole path.
    static constexpr float NEAR_RAY_CELLS = 2;
    // Drag distances are compared with it in world units: the screen width in pixels x 0.0005,
    // taken once, the first time a block needs it.
    static float SCREEN_DRAG_DISTANCE();

    using BlockBase::Init;  // the grid-only set-up stays callable beside the full one
    void Init(const BlockInitData& data);
    // A block of a board built over frames does not wait for its wake in a routine of its own:
    // the board wakes every block with this on the frame after it stands whole, which spares
    // that frame a routine's resume and end for every block. A block hidden or gone by then stays
    // asleep, as its routine would have ended with it.
    void WakeWithBoard();
    // False, changing nothing, when the block already has its colour.
    bool ApplyColor(const engine::MaterialPtr& colorMaterial);

    void StartDrag(engine::Vec2 position, bool overideByConnected) override;
    void Drag(engine::Vec2 position, engine::Vec2& connectPoint) override;
    void EndDrag(bool overideByConnected) override;

    // No collider on the block layer other than this block's own lies on the three rays to
    // `position` (the partner counts as an obstacle here).
    bool CheckFreePath(engine::Vec2 position) const;
    // The hits of the centre ray, then of the two side rays 0.45 x scale either side.
    std::vector<engine::RaycastHit2D> GetBlocksOnPath(engine::Vec2 position) const;
    // Only the two blocks of the pair lie on the rays to the partner, and one ray reaches it.
    bool CheckConnectToBlock() const;
    // A main block asks its connection test ahead, on a covered frame, as it would on its
    // first frame awake: a board that stands still until then answers that frame from here.
    // A pair that finds no path would only keep what it has on that frame (no connection), so
    // both blocks fall asleep now on what that frame would have them sleep on; whatever
    // changes before then wakes them for it as usual.
    void AskPathAhead();
    // Where this block comes to rest when released: the nearest free cell of `cells` it can
    // reach in a straight line, that no other block overlaps and that keeps it within its link
    // of its partner. Of two equally near cells the later one wins.
    bool NearSwapPosition(const BoardCells& cells, GridPosition& gridPosition) const;

    Block* ConnectedBlock() const { return _connectedBlock.Get(); }
    bool IsMain() const { return _isMain; }
    bool IsInited() const { return _inited; }
    // Moves on with every change of this block's placement and with its being hidden or shown:
    // equal readings mean it stands where it stood, as shown as it was.
    unsigned Moves() const { return _moves; }

    void RemapRefs(engine::RefRemapper& r) override;
    void OnContactBegin2D(const engine::Contact2D& contact) override;

    // (this block, its partner): raised in each physics step in which the connecting pair is
    // closer than _mergeEffectDistance. Only the main block's has a listener.
    engine::Event<Block*, Block*> OnMerge;
    // At the end of the delayed initialisation.
    engine::Event<Block*> OnInit;
    // On a board built over frames, at the end of Init: the block's turn and its link are final
    // long before the pair wakes, and what only shows them is made ready on the covered frames.
    engine::Event<Block*> OnSetUpAhead;

    // Editor values, set on the template.
    engine::AnimationCurve _mergeCurve;
    float _mergeDistance = 1;
    float _mergeEffectDistance = 0.25f;
    engine::Ref<engine::SceneObject> _itemParent;
    engine::AnimationCurve _magnetCurve;
    float _magnetEffectTime = 0.1f;
    engine::Ref<BlockItem> OriginalItem;  // on the item template; may be empty
    engine::Ref<::BarItem> BarItem;

    // The pair as the last steps left it, read by the tests and the later board features.
    // The link's length: the distance at initialisation plus 0.05 x the level scale factor.
    Watched<float> MaxDistance = 0;
    Watched<float> CurrentDistance = 0;
    // Direction of the body's velocity after the last physics step, z = 0.
    Watched<engine::Vec3> LastDirection = engine::Vec3{0, 0, 0};
    // The path to the partner is clear, or merging has begun.
    Watched<bool> ConnectToBlock = false;
    Watched<bool> Merging = false;
    bool ColorApplied = false;
    // The magnet that pulls the block onto its cell: its strength, and how far along its curve
    // it is from where it started.
    float CurrentMagnetPower = 0;
    // How far along the magnet curve (see RestsStill): a resting block's step only moves it on
    // by one step's worth. A block asleep at rest lets the steps it slept through add theirs,
    // one by one as they would have, whenever it is next read or written.
    class MagnetLerp {
    public:
        MagnetLerp(float value = 1) : _value(value) {}
        MagnetLerp(const MagnetLerp& other) : _value(other) {}
        MagnetLerp& operator=(const MagnetLerp& other) { return *this = static_cast<float>(other); }
        MagnetLerp& operator=(float value) {
            _value = value;
            _countedTo = -1;
            return *this;
        }
        MagnetLerp& operator+=(float add) { return *this = static_cast<float>(*this) + add; }
        operator float() const;
        // Each physics step after the first `steps` adds `perStep`, until the next write.
        void CountOn(long long steps, float perStep) {
            _countedTo = steps;
            _perStep = perStep;
        }

    private:
        mutable float _value;
        mutable long long _countedTo = -1;
        float _perStep = 0;
    };
    MagnetLerp _magnetLerp = 1;
    Watched<engine::Vec2> _magnetStartPos = engine::Vec2{0, 0};
    // Where the finger's pull put the block at the last drag step (its position when the drag
    // began): how far the block lags behind it is how hard something holds it back.
    engine::Vec2 DragTarget{0, 0};
    engine::Vec2 _dragStartPos{0, 0};
    float _lastDragDistance = 0;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    // A block resting on its cell asks the same of the same state every step: once its body
    // sleeps, it stands where the magnet put it and the magnet curve is past its end, a step
    // would only move _magnetLerp on. It then rests, keeping what it rested with, until its
    // transform, its partner's or its body changes, or a drag, a connection or an outside
    // write to what the step reads ends it; until then a step is that one addition. On a big
    // board this spares every resting block its partner's placement, its body and its curve.
    bool RestsStill();
    // The only two places the rest begins and ends.
    void TakeRest();
    void EndRest() {
        _rest = false;
        if (_stepAsleep) WakeSteps();
    }
    // A block at rest sleeps through the physics steps: what ends a rest wakes it.
    void SleepAtRest();
    void OnTransformChanged() override;
    void OnBodyChanged() override;

    // Hands every hit of the three rays to `visit` until it answers false; false then. Each ray
    // first looks as far as NEAR_RAY_CELLS cells (scaled), then, when that stretch is clear, along
    // its whole length.
    template <class Visit>
    bool EachOnPath(engine::Vec2 position, Visit&& visit) const;
    // The matching block its object answers with, which is this block unless another came
    // before it; remembered against the object and the engine's component list version (a copy
    // asks afresh, and so does every block once any object gains or loses a component).
    const Block* BlockOfObject() const;
    engine::Routine DelayedInit(Block* connectedBlock, bool isMain);
    // The update's sleeps once it has its answer: a main block's on what it asked of, the
    // partner's on its main block.
    void SleepOnAnswer();
    void SleepOnPartnersAnswer();
    // The end of the initialisation, on the frame the pair wakes: the rope, then OnInit.
    void Wake(Block* partner, bool isMain);
    // The main block's rope to its partner, at MaxDistance; false without a partner or a rope.
    bool TieRope(Block* partner);
    void SetKinematic(bool kinematic);
    // Held on its cell: neither dragged nor dragged along, not connecting, not free.
    bool Resting() const;
    // A resting block is put back on its cell every physics step. As a dynamic body the contact
    // solver takes it for something a push can move: a partner pulled into it by its link
    // shoved it aside within the step, was met by it put back on the cell, and sank on through
    // it. So a resting block that a partner dragged along runs into stands as a wall (kinematic)
    // until that drag ends, and is then what it was. The finger's own block still shoulders
    // resting blocks aside and they come back, as the levels are made for.
    void StandAsWall(Block& draggedAlong);
    void StandDownIfDone();

    engine::Ref<Block> _connectedBlock;
    bool _inited = false;
    // The main block's rope was tied in Init (see BoardCells::BuiltOverFrames).
    bool _tiedAhead = false;
    // Set up on a board built over frames: woken by the board (WakeWithBoard).
    bool _wakesWithBoard = false;
    bool _isMain = false;
    unsigned _moves = 0;
    // What the rest keeps (see RestsStill).
    bool _rest = false;
    bool _stepAsleep = false;
    float _restLerpFrom = 0;
    float _restDistance = 0;
    engine::Vec2 _restStart{0, 0};
    engine::Vec3 _restDirection{0, 0, 0};
    // The connection test of a main block, asked again only when the question changed: a board
    // that stands still gives every ray the same answer, frame after frame, and on a big board
    // those rays were most of a resting frame. The question is the two blocks' places (their
    // Moves, read after their positions were, so that any later change moves them on), the
    // board's scale and layers, and everything the physics queries see (their epoch) or a hit's
    // block is found by (the component lists).
    bool ConnectsNow();
    struct PathQuestion {
        unsigned long long queries = 0;
        unsigned long long components = 0;
        const Block* partner = nullptr;
        unsigned moves = 0, partnerMoves = 0;
        float scale = 0;
        int layers = 0;
        bool operator==(const PathQuestion&) const = default;
    };
    PathQuestion _pathAsked;
    bool _pathKnown = false;
    bool _pathClear = false;
    // BlockOfObject's answer and what it was found on.
    mutable const engine::SceneObject* _lookedUpOn = nullptr;
    mutable unsigned long long _componentsSeen = ~0ull;
    mutable const Block* _blockOfObject = nullptr;
    // The partner dragged along whose drag made this resting block a wall (see StandAsWall).
    engine::Ref<Block> _standsFor;
};
