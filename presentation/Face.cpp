#include "presentation/Face.h"

#include <cmath>

#include "core/Configs/Configs.h"
#include "core/Configs/RemoteConfig.h"
#include "core/Services/IRemoteService.h"
#include "core/Services/Services.h"
#include "gameplay/Block.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

namespace {

int32_t ConfiguredFaceId() {
    if (const auto* remote = Services::Remote()) return remote->RemoteConfigData().FaceID;
    // No remote service (a level played on its own): the built-in remote defaults.
    if (const auto* defaults = Tarvo::Configs::Configs::Get<Tarvo::Remote::RemoteConfig>()) return defaults->Data.FaceID;
    return Tarvo::Remote::RemoteConfigData{}.FaceID;
}

// A design that does not exist would hide every face: design 0 stands in (the remote service has
// already warned of a remote value; a default asset of the wrong value shows the same).
int32_t ChosenFaceId() {
    const int32_t id = ConfiguredFaceId();
    return Tarvo::Remote::IsFaceDesign(id) ? id : 0;
}

}  // namespace

Block* Face::ParentBlock() const { return _parentBlock.Get(); }

void Face::RemapRefs(engine::RefRemapper& r) {
    r(_animator);
    r(_parentBlock);
}

void Face::OnStart() {
    if (_faceId != ChosenFaceId()) {
        Object().SetActive(false);
        return;
    }
    _parentBlock = GetComponentInParent<Block>();
    // A copy of a face set up ahead still hears its own block's set-up.
    _setUp = false;
    if (Block* block = _parentBlock.Get()) {
        block->OnSetUpAhead += engine::Bind(this, &Face::OnBlockSetUp);
        block->OnInit += engine::Bind(this, &Face::OnBlockInit);
    }
}

void Face::OnDestroy() {
    if (Block* block = _parentBlock.Get()) {
        block->OnSetUpAhead -= engine::Bind(this, &Face::OnBlockSetUp);
        block->OnInit -= engine::Bind(this, &Face::OnBlockInit);
    }
}

void Face::OnBlockSetUp(Block*) {
    Block* block = _parentBlock.Get();
    if (!block) return;
    _maxDistance = block->MaxDistance;
    GetTransform().SetRotation(engine::Quat(1, 0, 0, 0));
    _setUp = true;
}

void Face::OnBlockInit(Block* block) {
    if (!_setUp) OnBlockSetUp(block);
    if (!_parentBlock) return;
    _inited = true;
    WakeSteps();
}

void Face::OnUpdate() {
    Block* block = _parentBlock.Get();
    // Nothing to do until its block has initialised (OnBlockInit wakes it).
    if (!_inited) {
        SetStepAsleep(engine::FrameStep::Update, true);
        return;
    }
    engine::Animator* animator = _animator.Get();
    if (!block || !animator) return;
    // The time follows the pair's distance alone, so the face sleeps until its block changes.
    block->SleepUntilChanged(*this);
    SetStepAsleep(engine::FrameStep::Update, true);
    namespace ext = Tarvo::Utils::ExtensionMethods;
    float t = ext::Clamp(ext::Map01Out(block->CurrentDistance, _minDistance, _maxDistance), 0.01f, 0.99f);
    // A link no longer than _minDistance divides 0 by 0: the pair is as close as it gets.
    if (std::isnan(t)) t = 0.01f;
    if (animator == _wroteTo && t == _wrote) return;
    animator->SetFloat(MOTION_TIME, t);
    _wroteTo = animator;
    _wrote = t;
}
