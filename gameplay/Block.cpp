#include "gameplay/Block.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Configs/GameConfig.h"
#include "core/Services/Services.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "gameplay/BoardCells.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/BlockItem.h"

namespace ext = Tarvo::Utils::ExtensionMethods;
using engine::Vec2;
using engine::Vec3;

namespace {

Vec2 Normalised(Vec2 v) {
    const float length = glm::length(v);
    return length > 0 ? v / length : Vec2(0, 0);
}

// The physics step's length, as the steering rules count it.
float StepTime() { return engine::Time::FixedDeltaTime(); }

}  // namespace

float Block::SCREEN_DRAG_DISTANCE() {
    static const float distance = static_cast<float>(engine::Screen::Width()) * 0.0005f;
    return distance;
}

void Block::OnCreate() {
    BlockBase::OnCreate();
    Own(MaxDistance);
    Own(CurrentDistance);
    Own(ConnectToBlock);
    Own(Merging);
    Own(LastDirection);
    Own(_magnetStartPos);
    if (_rigidbody) _rigidbody->SetGravityScale(0);
    // A copy of a resting block starts its own rest afresh, and tests its own path.
    EndRest();
    _pathKnown = false;
    GetTransform().Subscribe(this);
    if (engine::Rigidbody2D* body = _rigidbody.Get()) body->Subscribe(this);
}

void Block::OnEnable() {
    EndRest();
    _pathKnown = false;
    ++_moves;
    Changed();
}

void Block::OnDisable() {
    ++_moves;
    Changed();
}

void Block::OnDestroy() {
    GetTransform().Unsubscribe(this);
    if (engine::Rigidbody2D* body = _rigidbody.Get()) body->Unsubscribe(this);
}

// The partner's step reads this block's placement, so a move ends both rests.
void Block::OnTransformChanged() {
    EndRest();
    ++_moves;
    if (Block* partner = _connectedBlock.Get()) partner->EndRest();
    Changed();
}

void Block::OnBodyChanged() { EndRest(); }

void Block::RemapRefs(engine::RefRemapper& r) {
    BlockBase::RemapRefs(r);
    r(_itemParent);
    r(_connectedBlock);
    r(_standsFor);
    r(OriginalItem);
    r(BarItem);
}

void Block::SetKinematic(bool kinematic) {
    if (_rigidbody) _rigidbody->SetKinematic(kinematic);
}

void Block::Init(const BlockInitData& data) {
    EndRest();
    WakeSteps();
    Changed();
    GetTransform().SetRotation(engine::Euler(0, 0, static_cast<float>(engine::Random::Range(0, 3) * 90)));
    BlockBase::Init(data.GridPosition);
    const float s = BoardCells::ActiveScale();
    _connectedBlock = data.ConnectedBlock;
    if (_connectedBlock) MaxDistance = glm::distance(Position(), _connectedBlock->Position()) + s * 0.05f;
    OriginalItem = const_cast<BlockItem*>(data.Item);
    if (OriginalItem) {
        engine::Transform* anchor = _itemParent ? &_itemParent->GetTransform() : &GetTransform();
        if (BlockItem* copy = engine::Instantiate(*OriginalItem, anchor)) copy->InBlockSetup();
    }
    _isMain = data.IsMain;
    BarItem = data.BarItem;
    _tiedAhead = false;
    const BoardCells* cells = BoardCells::Active();
    _wakesWithBoard = cells && cells->BuiltOverFrames();
    if (!_wakesWithBoard) {
        StartRoutine(DelayedInit(_connectedBlock.Get(), _isMain));
        return;
    }
    // The rope is tied now, on a covered frame, rather than with every other pair's on the frame
    // the board wakes. It pulls on nothing meanwhile: neither block moves before then, and a
    // rope pulls only on a pair drawn apart.
    if (_isMain) _tiedAhead = TieRope(_connectedBlock.Get());
    OnSetUpAhead.Raise(this);
}

void Block::WakeWithBoard() {
    if (!_wakesWithBoard || !Object().IsActiveInHierarchy()) return;
    _wakesWithBoard = false;
    Wake(_connectedBlock.Get(), _isMain);
}

bool Block::TieRope(Block* partner) {
    if (!partner || !_distanceJoint2D) return false;
    _distanceJoint2D->SetConnectedBody(partner->Rigidbody());
    _distanceJoint2D->SetEnabled(true);
    _distanceJoint2D->SetDistance(MaxDistance);
    return true;
}

engine::Routine Block::DelayedInit(Block* connectedBlock, bool isMain) {
    engine::Ref<Block> partner = connectedBlock;
    co_await engine::NextFrame();
    // A board built over frames wakes all at once: a pair tied early must not run for a gap
    // that a block still to come will fill.
    while (BoardCells::Active() && BoardCells::Active()->Building()) co_await engine::NextFrame();
    Wake(partner.Get(), isMain);
}

void Block::Wake(Block* partner, bool isMain) {
    if (isMain && partner) {
        // A rope tied ahead is given its length once more, which wakes both bodies as tying it
        // now would: their time at rest counts from the wake either way.
        if (_tiedAhead && _distanceJoint2D && _distanceJoint2D->IsActing()) _distanceJoint2D->SetDistance(MaxDistance);
        else TieRope(partner);
    }
    _inited = true;
    OnInit.Raise(this);
}

bool Block::ApplyColor(const engine::MaterialPtr& colorMaterial) {
    if (ColorApplied) return false;
    BlockMaterial = colorMaterial;
    if (colorMaterial && MeshRenderer) {
        // Only the two colours change, and the colour lookup's entry where the colour has one:
        // the renderer keeps its own material for everything else.
        engine::MaterialPropertyBlock block;
        block.SetColor(MATERIAL_ALBEDO_COLOR_ID, colorMaterial->GetColor(MATERIAL_ALBEDO_COLOR_ID));
        block.SetColor(MATERIAL_EMISSION_COLOR_ID, colorMaterial->GetColor(MATERIAL_EMISSION_COLOR_ID));
        const int entry = engine::PropertyToId(engine::Material::kLUTValue);
        if (const float* value = colorMaterial->Values().FindFloat(entry)) block.SetFloat(entry, *value);
        MeshRenderer->SetPropertyBlock(block);
    }
    ColorApplied = true;
    Changed();
    return true;
}

void Block::StartDrag(Vec2 position, bool overideByConnected) {
    EndRest();
    Changed();
    if (!overideByConnected) {
        if (IsDrag) return;
        IsDrag = true;
        if (_connectedBlock) _connectedBlock->StartDrag(position, true);
    }
    SetKinematic(false);
    _dragStartPos = position;
    _lastDragDistance = 0;
    _magnetStartPos = Position();
    DragTarget = _magnetStartPos;
    if (BoardCells* cells = BoardCells::Active()) cells->SetPositionIsFree(CurrentGridPosition);
}

void Block::Drag(Vec2 position, Vec2& connectPoint) {
    const Vec3 world = GetTransform().Position();
    connectPoint = {world.x, world.y};
    if (ConnectToBlock) return;
    _lastDragDistance = std::max(_lastDragDistance, glm::distance(_dragStartPos, position));
    const float power =
        _magnetCurve.Evaluate(ext::MapClamped(_lastDragDistance, 0, SCREEN_DRAG_DISTANCE(), 0, 1));
    CurrentMagnetPower = power;
    const float a = std::clamp(power, 0.0f, 1.0f);
    const Vec2 start = _magnetStartPos;
    const Vec2 target = start + (position - start) * a;
    DragTarget = target;
    Changed();
    Vec2 step = target - Position();
    // The finger may jump; the block never moves more than half a unit in one step.
    if (glm::length(step) > 0.5f) step = Normalised(step) * 0.5f;
    if (_rigidbody) _rigidbody->SetVelocity(step / StepTime());
}

void Block::EndDrag(bool overideByConnected) {
    EndRest();
    Changed();
    if (!overideByConnected) {
        if (!IsDrag) return;
        IsDrag = false;
        if (_connectedBlock) _connectedBlock->EndDrag(true);
    }
    _magnetLerp = 0;
    _magnetStartPos = Position();
    if (ConnectToBlock) return;
    if (BoardCells* cells = BoardCells::Active()) {
        GridPosition g;
        Vec3 world;
        if (NearSwapPosition(*cells, g) && cells->GetWorldPosition(g, world)) {
            _worldPosition = world;
            _onDefaultPosition = true;
            CurrentGridPosition = g;
            cells->SetPositionIsBusy(g);
        }
    }
    if (_onDefaultPosition) {
        SetKinematic(true);
        if (_rigidbody) _rigidbody->SetVelocity({0, 0});
    }
}

std::vector<engine::RaycastHit2D> Block::GetBlocksOnPath(Vec2 position) const {
    std::vector<engine::RaycastHit2D> hits;
    const Vec2 p = Position();
    const Vec2 d = position - p;
    const float length = glm::length(d);
    // Two blocks on the same spot have no path between them to block.
    if (!(length > 0)) return hits;
    const Vec2 dir = d / length;
    const int layers = GameConfig().BlockLayer;
    const float side = 0.45f * BoardCells::ActiveScale();
    std::vector<engine::RaycastHit2D> ray;
    for (const Vec2 origin : {p, p + side * Vec2(dir.y, -dir.x), p + side * Vec2(-dir.y, dir.x)}) {
        engine::Physics2D::RaycastAll(origin, dir, length, layers, ray);
        hits.insert(hits.end(), ray.begin(), ray.end());
    }
    return hits;
}

template <class Visit>
bool Block::EachOnPath(Vec2 position, Visit&& visit) const {
    const Vec2 p = Position();
    const Vec2 d = position - p;
    const float length = glm::length(d);
    if (!(length > 0)) return true;
    const Vec2 dir = d / length;
    const int layers = GameConfig().BlockLayer;
    const float side = 0.45f * BoardCells::ActiveScale();
    // Neighbours stand a cell apart, so most paths are blocked within the first cells: each ray
    // looks there first. An obstacle on that stretch is one on the ray, and the ray's walk of
    // the physics tree costs with the length of the ray (the tree is searched along all of it
    // before the first obstacle is met), so across a big board a blocked path no longer costs
    // the width of the board. Only a clear first stretch needs the whole ray; the hits the two
    // share are visited twice, which the questions below do not mind.
    const float near = std::min(length, NEAR_RAY_CELLS * BoardCells::ActiveScale());
    for (const Vec2 origin : {p, p + side * Vec2(dir.y, -dir.x), p + side * Vec2(-dir.y, dir.x)}) {
        if (near < length && !engine::Physics2D::RaycastEach(origin, dir, near, layers, visit)) return false;
        if (!engine::Physics2D::RaycastEach(origin, dir, length, layers, visit)) return false;
    }
    return true;
}

// Both questions below depend only on which colliders lie on the three rays, never on their
// order, so the rays stop at the first hit that settles the answer instead of collecting and
// sorting every block across the board (GetBlocksOnPath gives the full list).
//
// A hit is judged by the matching block of the hit collider's object. Only two objects can
// give an answer other than "an obstacle": this block's and its partner's, so their blocks are
// looked up once per test and every other hit is an obstacle without a look-up.

const Block* Block::BlockOfObject() const {
    const engine::SceneObject* object = &Object();
    const unsigned long long version = engine::SceneObject::ComponentListVersion();
    if (object != _lookedUpOn || version != _componentsSeen) {
        _lookedUpOn = object;
        _componentsSeen = version;
        _blockOfObject = object->GetComponent<Block>();
    }
    return _blockOfObject;
}

bool Block::CheckFreePath(Vec2 position) const {
    const engine::SceneObject* own = &Object();
    const bool ownIsThis = BlockOfObject() == this;
    return EachOnPath(position, [own, ownIsThis](const engine::RaycastHit2D& hit) {
        return hit.Collider && &hit.Collider->Object() == own && ownIsThis;
    });
}

bool Block::NearSwapPosition(const BoardCells& cells, GridPosition& gridPosition) const {
    gridPosition = {0, 0};
    bool found = false;
    const float inf = std::numeric_limits<float>::infinity();
    Vec2 best{inf, inf};
    const Vec2 position = Position();
    const Block* partner = ConnectedBlock();
    const engine::Collider2D* own = Collider();
    const float boxSide = 0.5f * cells.LevelScaleFactor;
    const int layers = GameConfig().BlockLayer;
    std::vector<engine::Collider2D*> overlaps;
    for (const auto& [candidate, free] : cells.SwapPositions()) {
        Vec3 world;
        if (!free || !cells.GetWorldPosition(candidate, world)) continue;
        const Vec2 t{world.x, world.y};
        if (!CheckFreePath(t)) continue;
        // Equal distances go on to the checks below, so the later of two equally near cells wins.
        if (glm::distance(best, position) < glm::distance(t, position)) continue;
        engine::Physics2D::OverlapBoxAll(t, {boxSide, boxSide}, 0, layers, overlaps);
        if (std::any_of(overlaps.begin(), overlaps.end(), [own](engine::Collider2D* c) { return c != own; }))
            continue;
        if (!partner || !(glm::distance(t, partner->Position()) < MaxDistance + 0.2f)) continue;
        gridPosition = candidate;
        found = true;
        best = t;
    }
    return found;
}

bool Block::CheckConnectToBlock() const {
    const Block* partner = _connectedBlock.Get();
    if (!partner) return false;
    const engine::SceneObject* own = &Object();
    const engine::SceneObject* partnerObject = &partner->Object();
    const Block* ownBlock = BlockOfObject();
    const Block* partnerBlock = own == partnerObject ? ownBlock : partner->BlockOfObject();
    bool reachesPartner = false;
    const bool clear = EachOnPath(partner->Position(), [&](const engine::RaycastHit2D& hit) {
        if (!hit.Collider) return false;
        const engine::SceneObject* object = &hit.Collider->Object();
        const Block* other = object == own ? ownBlock : object == partnerObject ? partnerBlock : nullptr;
        if (!other || (other != partner && other != this)) return false;
        reachesPartner = reachesPartner || other == partner;
        return true;
    });
    return clear && reachesPartner;
}

void Block::OnUpdate() {
    // While a big board is still being built its pairs wait (WakeWithBoard): what their paths
    // show counts from the frame they wake, as on a board built on one frame.
    if (BoardCells::Active() && BoardCells::Active()->Building()) return;
    Block* partner = _connectedBlock.Get();
    if (!_isMain) {
        ConnectToBlock = partner && partner->ConnectToBlock;
        SleepOnPartnersAnswer();
    } else {
        if (Merging || (partner && partner->Merging)) ConnectToBlock = true;
        else ConnectToBlock = ConnectsNow();
        SleepOnAnswer();
    }
}

void Block::SleepOnAnswer() {
    // The answer stands until something it was asked of changes: the pair (their watched
    // values, their places), what the physics queries see, or the component lists.
    SleepUntilChanged(*this);
    if (Block* partner = _connectedBlock.Get()) partner->SleepUntilChanged(*this);
    engine::Physics2D::SleepUntilQueriesChange(*this);
    SetStepAsleep(engine::FrameStep::Update, true);
}

void Block::SleepOnPartnersAnswer() {
    // Its partner's answer is all it reads: until that changes (or it is paired anew), the step
    // would give the same.
    if (Block* partner = _connectedBlock.Get()) partner->SleepUntilChanged(*this);
    SetStepAsleep(engine::FrameStep::Update, true);
}

void Block::AskPathAhead() {
    if (!_isMain) return;
    Block* partner = _connectedBlock.Get();
    if (ConnectsNow() || ConnectToBlock || Merging || (partner && partner->Merging)) return;
    // As OnUpdate leaves a main block that finds no path, and its partner after it.
    SleepOnAnswer();
    if (partner && !partner->_isMain && partner->_connectedBlock.Get() == this && !partner->ConnectToBlock)
        partner->SleepOnPartnersAnswer();
}

bool Block::ConnectsNow() {
    const Block* partner = _connectedBlock.Get();
    if (!partner) return false;
    // The epoch first: it catches the physics up with moved transforms, as the rays would.
    const PathQuestion asked{engine::Physics2D::QueryEpoch(),
                             engine::SceneObject::ComponentListVersion(),
                             partner,
                             _moves,
                             partner->_moves,
                             BoardCells::ActiveScale(),
                             GameConfig().BlockLayer};
    if (_pathKnown && asked == _pathAsked) return _pathClear;
    // The rays read both placements, so from here on any change of either is heard (a change
    // walks only through transforms read since the last one) and moves Moves on.
    _pathClear = CheckConnectToBlock();
    _pathAsked = asked;
    _pathKnown = true;
    return _pathClear;
}

Block::MagnetLerp::operator float() const {
    if (_countedTo >= 0)
        for (const long long now = engine::Time::PhysicsStepCount(); _countedTo < now; ++_countedTo)
            _value = _value + _perStep;
    return _value;
}

void Block::SleepAtRest() {
    // The steps done so far and this one have counted: each later one adds what RestsStill would.
    _magnetLerp.CountOn(engine::Time::PhysicsStepCount() + 1, StepTime() / _magnetEffectTime);
    // Its own watched values and its partner's are what the rest reads besides its placement
    // and body, whose changes end the rest (EndRest).
    SleepUntilChanged(*this);
    if (Block* partner = _connectedBlock.Get()) partner->SleepUntilChanged(*this);
    SetStepAsleep(engine::FrameStep::PhysicsStep, true);
    _stepAsleep = true;
}

bool Block::RestsStill() {
    if (!_inited || IsDrag || ConnectToBlock || !_onDefaultPosition) return false;
    // Run-time state is open to anyone: a value the step would have put back ends the rest.
    if (CurrentDistance != _restDistance || LastDirection != _restDirection || _magnetStartPos != _restStart)
        return false;
    // Only a partner linked back tells this block of its moves.
    const Block* partner = _connectedBlock.Get();
    if (!partner || partner->IsDrag || partner->_connectedBlock.Raw() != this) return false;
    const float next = _magnetLerp + StepTime() / _magnetEffectTime;
    if (!(next >= _restLerpFrom)) return false;
    _magnetLerp = next;
    return true;
}

void Block::TakeRest() {
    // The curve is the template's setting; it is read again whenever the block leaves its rest.
    _restLerpFrom = _magnetCurve.SettledFrom();
    if (!(_magnetLerp >= _restLerpFrom)) return;
    _restDistance = CurrentDistance;
    _restDirection = LastDirection;
    _restStart = _magnetStartPos;
    _rest = true;
}

void Block::OnPhysicsStep() {
    _stepAsleep = false;
    if (_standsFor) StandDownIfDone();
    if (_rest && RestsStill()) {
        if (!_standsFor) SleepAtRest();
        return;
    }
    EndRest();
    if (!_inited || !_rigidbody) return;
    Block* partner = _connectedBlock.Get();
    if (!partner) return;
    const float s = BoardCells::ActiveScale();
    const float dt = StepTime();
    engine::Transform& t = GetTransform();
    const Vec2 p = Position();
    const Vec2 q = partner->Position();
    BoardCells* cells = BoardCells::Active();
    bool scaleAtDefault = false;
    bool settled = false;  // the step rested the block: see RestsStill

    if (IsDrag && _onDefaultPosition && glm::distance(Vec3(p, 0), _worldPosition) > s) {
        _onDefaultPosition = false;
        SetKinematic(false);
    }
    CurrentDistance = glm::distance(p, q);
    Vec2 v = _rigidbody->Velocity();
    if (ConnectToBlock) {
        if (_onDefaultPosition) {
            _onDefaultPosition = false;
            SetKinematic(false);
            if (cells) cells->SetPositionIsFree(CurrentGridPosition);
        }
        v = Merging ? (q - p) * 6.0f : v * 0.95f + Normalised(q - p) * 5.0f;
        _rigidbody->SetVelocity(v);
        if (CurrentDistance < _mergeDistance) {
            Merging = true;
            if (_collider) _collider->SetEnabled(false);
            t.SetLocalScale(_defaultScale * _mergeCurve.Evaluate(ext::Map01Out(CurrentDistance, _mergeDistance, 0)));
            if (CurrentDistance < _mergeEffectDistance) OnMerge.Raise(this, partner);
        }
    } else {
        const Vec3 scale = t.LocalScale();
        if (scale != _defaultScale) t.SetLocalScale(scale + (_defaultScale - scale) * std::min(1.0f, 2.0f * dt));
        else scaleAtDefault = true;
    }

    if (!IsDrag) {
        if (partner->IsDrag || !_onDefaultPosition) {
            v = v * 0.9f + (q - p) * 0.5f;
            if (!ConnectToBlock && partner->IsDrag) v = v * _magnetCurve.Evaluate(partner->CurrentMagnetPower);
            _rigidbody->SetVelocity(v);
        } else if (!ConnectToBlock) {
            _rigidbody->SetAngularVelocity(0);
            _magnetLerp += dt / _magnetEffectTime;
            const float k = std::clamp(_magnetCurve.Evaluate(_magnetLerp), 0.0f, 1.0f);
            const Vec2 start = _magnetStartPos;
            const Vec2 target = start + (Vec2(_worldPosition) - start) * k;
            // Asleep, the body has no velocity left; standing on the target, it is not moved.
            settled = scaleAtDefault && !_rigidbody->IsAwake() && _rigidbody->Position() == target;
            _rigidbody->SetPosition(target);
        }
    }
    LastDirection = Vec3(Normalised(v), 0);
    if (settled) TakeRest();
}

bool Block::Resting() const {
    const Block* partner = _connectedBlock.Get();
    return _inited && _onDefaultPosition && !IsDrag && !ConnectToBlock && !(partner && partner->IsDrag);
}

void Block::StandAsWall(Block& draggedAlong) {
    if (!Resting() || !_rigidbody || _rigidbody->IsKinematic()) return;
    _standsFor = &draggedAlong;
    SetKinematic(true);
}

void Block::StandDownIfDone() {
    const Block* along = _standsFor.Get();
    const Block* finger = along ? along->_connectedBlock.Get() : nullptr;
    const bool resting = Resting();
    if (resting && finger && finger->IsDrag && along->Object().IsActiveInHierarchy()) return;
    _standsFor = nullptr;
    // Leaving the rest (a drag, a connection) makes the body dynamic by the block's own rules.
    if (resting) SetKinematic(false);
}

void Block::OnContactBegin2D(const engine::Contact2D& contact) {
    const Block* partner = _connectedBlock.Get();
    if (!IsDrag && partner && partner->IsDrag && contact.OtherRigidbody)
        if (Block* other = contact.OtherRigidbody->GetComponent<Block>(); other && other != partner)
            other->StandAsWall(*this);
    if (!IsDrag) return;
    if (IFeedbackService* feedback = Services::Feedback()) feedback->HapticLimited(FeedbackHapticTypes::LightImpact);
}
