#include "presentation/LinkStrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "gameplay/Block.h"
#include "gameplay/BoardCells.h"
#include "gameplay/Links/Link.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void LinkStrain::RemapRefs(engine::RefRemapper& r) { r(_link); }

float LinkStrain::HoldNow() const {
    const Link* link = _link.Get();
    if (!link) return 0;
    const Block* first = link->_firstBlock.Get();
    const Block* second = link->_secondBlock.Get();
    if (!first || !second || first->ConnectToBlock) return 0;
    const Block* dragged = first->IsDrag ? first : second->IsDrag ? second : nullptr;
    if (!dragged) return 0;
    const float s = BoardCells::ActiveScale();
    // Only a link at its full length holds a block back, and only from going farther from its
    // partner; short of it, or pulled any other way, the block is stopped by something else.
    if (first->CurrentDistance < first->MaxDistance - 0.02f * s) return 0;
    const Block* other = dragged == first ? second : first;
    const Vec2 away = dragged->Position() - other->Position();
    const float length = glm::length(away);
    if (!(length > 0)) return 0;
    const float lag = glm::dot(dragged->DragTarget - dragged->Position(), away / length) / s;
    return std::clamp((lag - _lagFrom) / (_lagFull - _lagFrom), 0.0f, 1.0f);
}

int LinkStrain::Rank() const {
    const Link* link = _link.Get();
    const Block* first = link ? link->_firstBlock.Get() : nullptr;
    if (!first) return 0;
    const GridPosition cell = first->StartGridPosition;
    return ((cell.y * 3 + cell.x) % 4 + 4) % 4;
}

void LinkStrain::SleepOnLink(Link& link, engine::FrameStep step) {
    link.SleepUntilChanged(*this);
    if (Block* first = link._firstBlock.Get()) first->SleepUntilChanged(*this);
    if (Block* second = link._secondBlock.Get()) second->SleepUntilChanged(*this);
    SetStepAsleep(step, true);
}

void LinkStrain::OnLateUpdate() {
    Link* link = _link.Get();
    if (!link) return;
    // The depth is read off the link and its blocks alone.
    SleepOnLink(*link, engine::FrameStep::LateUpdate);
    if (!link->_inited) return;
    const Block* first = link->_firstBlock.Get();
    const Block* second = link->_secondBlock.Get();
    if (!first || !second) return;
    const float lift = first->IsDrag || second->IsDrag ? _dragLift : _liftStep * static_cast<float>(Rank());
    const float z = -(link->BoneOffset() + lift) * BoardCells::ActiveScale();
    if (link == _liftedOn && !link->Moved() && link->Layouts() == _liftedAfter && z == _liftedTo) return;
    // Only a bone the link has laid out again is moved: a board at rest moves no transform.
    for (const engine::Ref<engine::SceneObject>& bone : link->_bones)
        if (engine::SceneObject* b = bone.Get()) {
            engine::Transform& t = b->GetTransform();
            Vec3 p = t.Position();
            if (std::abs(p.z - z) < 1e-5f) continue;
            p.z = z;
            t.SetPosition(p);
        }
    _liftedOn = link;
    _liftedAfter = link->Layouts();
    _liftedTo = z;
}

void LinkStrain::OnUpdate() {
    Link* link = _link.Get();
    if (!link) return;
    if (!link->_inited) {
        SleepOnLink(*link, engine::FrameStep::Update);
        return;
    }
    engine::SkinnedMeshRenderer* renderer = link->_meshRenderer.Get();
    const Block* first = link->_firstBlock.Get();
    const Block* second = link->_secondBlock.Get();
    if (!renderer || !first || !second) return;

    const float target = HoldNow();
    _held += (target - _held) * std::min(1.0f, engine::Time::DeltaTime() * 14.0f);
    if (std::abs(_held - target) < 1e-3f) _held = target;
    // Eased all the way and shown, the hold stands until the link or its pair changes.
    const bool settled = _held == target;
    const bool dragged = first->IsDrag || second->IsDrag;
    const float rest = 1.0f + _thicknessStep * static_cast<float>(Rank());
    const float thickness = std::max(rest, dragged ? _dragThickness : 0.0f) + (_heldThickness - 1.0f) * _held;
    if (_tinted && _held == _shownHeld && thickness == _shownThickness) {
        if (settled) SleepOnLink(*link, engine::FrameStep::Update);
        return;
    }

    // The pair's colour is there once the board has been set up: lightened towards white, so the
    // link reads against its own blocks.
    const engine::Material* pair = first->BlockMaterial.get();
    if (!pair) return;
    const Color pairColor = pair->GetColor(Block::MATERIAL_ALBEDO_COLOR_ID);
    const Color restColor = Mix(Color::White(), pairColor, _pairTint);
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetColor(engine::Material::kAlbedoColor, Mix(restColor, _heldColor, _held));
    const Color glow{_heldColor.r * 0.45f, _heldColor.g * 0.45f, _heldColor.b * 0.45f, 1};
    block.SetColor(engine::Material::kEmissionColor, Mix(Color{0.06f, 0.06f, 0.07f, 1}, glow, _held));
    renderer->SetPropertyBlock(block);

    // The bones' cross-section: y faces the camera, z runs across the link.
    for (const engine::Ref<engine::SceneObject>& bone : link->_bones)
        if (engine::SceneObject* b = bone.Get()) b->GetTransform().SetLocalScale({1, thickness, thickness});
    _tinted = true;
    _shownHeld = _held;
    _shownThickness = thickness;
    if (settled) SleepOnLink(*link, engine::FrameStep::Update);
}
