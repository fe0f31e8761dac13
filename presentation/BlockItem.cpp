#include "presentation/BlockItem.h"

#include <cmath>
#include <set>
#include <string>

#include "core/Configs/Configs.h"
#include "core/GORegistry/GORegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/BarItem.h"
#include "presentation/Debug.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace ext = Tarvo::Utils::ExtensionMethods;

const GameConfig& Config() {
    static const GameConfig defaults;
    const GameConfig* config = Tarvo::Configs::Configs::Get<GameConfig>();
    return config ? *config : defaults;
}

// Template faults are reported once per template name: every merge would repeat them.
void ReportOnce(const std::string& objectName, const std::string& what) {
    static std::set<std::string> reported;
    if (reported.insert(objectName + what).second)
        Debug::LogError("BlockItem on \"" + objectName + "\": " + what);
}

}  // namespace

void BlockItem::RemapRefs(engine::RefRemapper& r) {
    r(_rigidbody);
    r(_collider);
    r(_inBlockOnly);
}

void BlockItem::FindParts() {
    if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
    if (!_collider) _collider = Object().GetComponentInChildren<engine::Collider>(true);
}

void BlockItem::InBlockSetup() {
    FindParts();
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetKinematic(true);
        // Carried by its block, it never meets anything: out of the simulation altogether, so
        // that a big board's items cost the physics nothing.
        body->SetEnabled(false);
    }
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
    if (engine::SceneObject* look = _inBlockOnly.Get()) look->SetActive(true);
}

void BlockItem::Init(const BlockItemInitData& data, Vec2 parentVelocity) {
    FindParts();
    _defaultScale = GetTransform().LocalScale();
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetVelocity(Vec3(0.5f * parentVelocity.x, 0.5f * parentVelocity.y, 0));
        // Whole units from 4 to 6: the upper bound of the integer draw is left out.
        const int kick = engine::Random::Range(4, 7);
        body->AddVelocityChange(Vec3(0, 0, -1) * static_cast<float>(kick));
        body->SetAngularVelocity(Vec3(150.0f * glm::length(parentVelocity), 0, 0));
    } else {
        ReportOnce(Object().Name(), "the item has no Rigidbody on its own object; it neither springs out nor flies");
    }
    StartRoutine(InitScaleRoutine(data));
    if (data.BarItem && _rigidbody) StartRoutine(MoveToBarRoutine(data.BarItem));
}

engine::Routine BlockItem::InitScaleRoutine(BlockItemInitData data) {
    // A curve left without keys would make every item vanish (it reads 0): the item keeps its
    // size instead, and the asset is named once.
    if (data.InitScaleCurve.keys.empty()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Debug::LogWarning("GameConfig.json: member \"BlockItemInitData.InitScaleCurve\" has no keys; "
                              "merged items appear at full size");
        }
        co_return;
    }
    // No time to grow in (0, negative or not a number): the curve's end at once.
    if (!(data.InitScaleTime > 0)) {
        GetTransform().SetLocalScale(_defaultScale * data.InitScaleCurve.Evaluate(1));
        co_return;
    }
    float lerp = 0;
    do {
        lerp += engine::Time::DeltaTime() / data.InitScaleTime;
        GetTransform().SetLocalScale(_defaultScale * data.InitScaleCurve.Evaluate(lerp));
        co_await engine::NextFrame();
    } while (lerp < 1);
}

void BlockItem::OnDisable() { Tarvo::Utils::GORegistry::Get<BlockItem>().Remove(this); }

engine::Routine BlockItem::MoveToBarRoutine(engine::Ref<BarItem> barItem) {
    const GameConfig& config = Config();
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || !barItem) {
        if (!camera) ReportOnce(Object().Name(), "no main camera to find the bar slot from; the item stays where it is");
        co_return;
    }
    // Taken once: the item flies to where the slot was when it set off.
    const Vec3 target =
        camera->ScreenToWorldPoint(barItem->Position() + Vec3(0, 0, 1) * config.BlockItemTargetCameraDistance);
    const Vec3 targetScale = config.BlockItemTargetScale;

    Tarvo::Utils::GORegistry::Get<BlockItem>().Add(this);
    co_await engine::Seconds(engine::Random::Range(0.25f, 0.45f));

    engine::Transform& t = GetTransform();
    const Vec3 startScale = t.LocalScale();
    const float startDistance = glm::distance(t.Position(), target);
    while (true) {
        engine::Rigidbody* body = _rigidbody.Get();
        if (!body) co_return;
        const Vec3 p = t.Position();
        const float d = glm::distance(p, target);
        body->SetVelocity(body->Velocity() * 0.8f + (target - p) * 1.5f);

        float lerp = ext::Clamp01(ext::Map01Out(d, startDistance, ARRIVAL_DISTANCE));
        // Setting off exactly at the arrival distance divides 0 by 0: that is the start.
        if (std::isnan(lerp)) lerp = 0;
        t.SetLocalScale(startScale + (targetScale - startScale) * lerp);

        if (glm::distance(t.Position(), target) < ARRIVAL_DISTANCE) {
            if (BarItem* slot = barItem.Get()) slot->Activate();
            // Hiding ends this routine and the grow-in with it.
            Object().SetActive(false);
            co_return;
        }
        co_await engine::NextPhysicsStep();
    }
}
