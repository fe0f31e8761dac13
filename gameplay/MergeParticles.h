#pragma once
// The effect of a removed block: a burst whose chunks take the removed block's own material, with
// its rim light switched off so that the chunks read as pieces of the block. It removes itself
// after two seconds.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"

namespace engine {
class ParticleSystemRenderer;
}
class BlockBase;

class MergeParticles : public engine::ComponentT<MergeParticles> {
public:
    static constexpr const char* MATERIAL_FRESNEL_POWER = "_FresnelPower";
    static constexpr const char* MATERIAL_FRESNEL_SCALE = "_FresnelScale";

    // The part of the effect that takes the removed block's material; set on the template.
    engine::Ref<engine::ParticleSystemRenderer> _particlesForChangeMaterial;

    // Places the effect and dresses it in `material` (none keeps the template's look).
    void Init(const engine::Vec3& position, const engine::MaterialPtr& material);
    // The removal effect of `block` from GameConfig's template, scaled by `scale`. A position
    // of (0, 0, 0) means the block's own place.
    static void Spawn(const BlockBase& block, engine::Vec3 worldPosition, float scale);

    void RemapRefs(engine::RefRemapper& r) override;

private:
    engine::Routine DestroyLater();
};
