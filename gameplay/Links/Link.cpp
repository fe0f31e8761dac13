#include "gameplay/Links/Link.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "gameplay/Block.h"
#include "gameplay/BoardCells.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

namespace ext = Tarvo::Utils::ExtensionMethods;
using engine::Vec2;
using engine::Vec3;

namespace {


bool Shown(const Block* block) { return block && block->Object().IsActiveInHierarchy(); }

}  // namespace

void Link::RemapRefs(engine::RefRemapper& r) {
    r(_meshRenderer);
    r(_bones);
    r(_firstBlock);
    r(_secondBlock);
}

void Link::OnCreate() {
    const engine::SkinnedMeshRenderer* renderer = _meshRenderer.Get();
    _pullBlendshapeIndex =
        renderer && renderer->sharedMesh ? renderer->sharedMesh->GetBlendShapeIndex(PULL_BLEND_SHAPE) : -1;
    _defaultMaterial = renderer ? renderer->SharedMaterial() : nullptr;
    _rootMoved = true;
    _strainOn = nullptr;
    GetTransform().Subscribe(this);
}

void Link::OnDestroy() {
    GetTransform().Unsubscribe(this);
}

void Link::OnTransformChanged() {
    _rootMoved = true;
    WakeSteps();
    _sleepers.WakeAll();
}

void Link::SleepOnBlocks(engine::FrameStep step) {
    Block* first = _firstBlock.Get();
    Block* second = _secondBlock.Get();
    if (!first || !second) return;
    first->SleepUntilChanged(*this);
    second->SleepUntilChanged(*this);
    SetStepAsleep(step, true);
}

void Link::Init(Block* first, Block* second) {
    Object().SetActive(true);
    _firstBlock = first;
    _secondBlock = second;
    engine::Transform& t = GetTransform();
    const float s = BoardCells::ActiveScale();
    t.SetLocalScale(t.LocalScale() * ext::Clamp01(s));
    // The rest distance is a distance between blocks, and blocks stand s apart: unscaled, a
    // link on a wide board would read as stretched while its pair stands still.
    _minDistance *= s;
    _inited = true;
    WakeSteps();
    _sleepers.WakeAll();
}

void Link::OnPhysicsStep() {
    if (!_inited) return;
    const Block* first = _firstBlock.Get();
    const Block* second = _secondBlock.Get();
    // Neither block moved, was hidden or shown, and the link itself stayed: the layout stands,
    // and both blocks are still shown (a hidden one took the link with it).
    if (_laidOut && !_rootMoved && first && second && first->Moves() == _firstMoves &&
        second->Moves() == _secondMoves && _bones.size() == _lastLayout.bones && _pull == _lastLayout.pull &&
        BoardCells::ActiveScale() == _lastLayout.scale) {
        SleepOnBlocks(engine::FrameStep::PhysicsStep);
        return;
    }
    if (first && second) {
        _firstMoves = first->Moves();
        _secondMoves = second->Moves();
        _rootMoved = false;
        const Vec2 a = first->Position();
        const Vec2 b = second->Position();
        const float s = BoardCells::ActiveScale();
        engine::Transform& root = GetTransform();
        // The bones belong to the link and nothing else places them: with the pair, the scale
        // and the link where they were at the last layout, that layout still stands.
        const Placement now{a, b, s, _pull, root.Parent(), root.LocalPosition(), root.LocalRotation(),
                            root.LocalScale(), _bones.size()};
        if (_laidOut && now == _lastLayout) {
            if (!Shown(first) || !Shown(second)) Object().SetActive(false);
            return;
        }
        _lastLayout = now;
        _laidOut = true;
        ++_layouts;
        _sleepers.WakeAll();

        const float length = glm::length(a - b);
        const Vec2 dir = length > 0 ? (a - b) / length : Vec2(0, 0);
        const float offset = BoneOffset();
        const Vec3 down(0, 0, -1);
        // Every bone faces the same way: x along the link towards the second block, y towards
        // the camera.
        const engine::Quat rotation = engine::LookRotation(glm::cross(down, Vec3(dir, 0)), down);
        // Bones are normally the link's own children: their local placement comes from one
        // inverse of the link's transform rather than one per bone. A bone already where it
        // belongs is left alone: a resting board then moves no transform at all, and physics
        // skips its scans.
        const engine::Mat4 toLocal = root.WorldToLocal();
        const engine::Quat localRotation = glm::inverse(root.Rotation()) * rotation;
        const size_t n = _bones.size();
        for (size_t i = 0; i < n; ++i) {
            engine::SceneObject* bone = _bones[i].Get();
            if (!bone) continue;
            const float t = n > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(n - 1), 0.0f, 1.0f) : 0.0f;
            const Vec3 world = Vec3(a + (b - a) * t, 0) - Vec3(0, 0, 1) * (offset * s);
            engine::Transform& bt = bone->GetTransform();
            if (bt.Parent() == &root) {
                const Vec3 local(toLocal * engine::Vec4(world, 1));
                if (bt.LocalPosition() != local) bt.SetLocalPosition(local);
                if (bt.LocalRotation() != localRotation) bt.SetLocalRotation(localRotation);
            } else {
                bt.SetPosition(world);
                bt.SetRotation(rotation);
            }
        }
    }
    // Merged, removed or gone: the link goes with its pair and, hidden, gets no more steps.
    if (!Shown(first) || !Shown(second)) Object().SetActive(false);
}

void Link::OnUpdate() {
    if (!_inited) return;
    const Block* first = _firstBlock.Get();
    engine::SkinnedMeshRenderer* renderer = _meshRenderer.Get();
    if (!first || !renderer) return;
    // The same reading gives the same strain: the curve is the template's setting.
    const float distance = first->CurrentDistance;
    const float max = first->MaxDistance;
    // The strain reads only the main block's distances: it sleeps until they change.
    SleepOnBlocks(engine::FrameStep::Update);
    if (renderer == _strainOn && distance == _strainDistance && max == _strainMax && _minDistance == _strainMin &&
        renderer->GetBlendShapeWeight(_pullBlendshapeIndex) == _strainWeight)
        return;
    const float stretch = ext::Map01Out(distance, _minDistance, max);
    renderer->SetBlendShapeWeight(_pullBlendshapeIndex, _pullCurve.Evaluate(stretch) * 100.0f);
    _strainOn = renderer;
    _strainDistance = distance;
    _strainMax = max;
    _strainMin = _minDistance;
    _strainWeight = renderer->GetBlendShapeWeight(_pullBlendshapeIndex);
}
