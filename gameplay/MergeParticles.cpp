#include "gameplay/MergeParticles.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Particles.h"

void MergeParticles::RemapRefs(engine::RefRemapper& r) { r(_particlesForChangeMaterial); }

void MergeParticles::Init(const engine::Vec3& position, const engine::MaterialPtr& material) {
    GetTransform().SetPosition(position);
    engine::ParticleSystemRenderer* renderer = _particlesForChangeMaterial.Get();
    if (material && renderer) {
        renderer->SetSharedMaterial(material);
        engine::MaterialPropertyBlock block;
        if (material->HasProperty(MATERIAL_FRESNEL_POWER)) block.SetFloat(MATERIAL_FRESNEL_POWER, 0);
        if (material->HasProperty(MATERIAL_FRESNEL_SCALE)) block.SetFloat(MATERIAL_FRESNEL_SCALE, 0);
        renderer->SetPropertyBlock(block);
    }
    StartRoutine(DestroyLater());
}

engine::Routine MergeParticles::DestroyLater() {
    co_await engine::Seconds(2);
    engine::Destroy(&Object());
}
