/*
 * Plays the burst left by a removed block. Spawn copies the configured template, hands position
 * and material to Init, then scales the copy. Init also starts the routine that later destroys the
 * whole object. A copy without this component is just placed and scaled.
 */
#include "gameplay/MergeParticles.h"

#include "core/Configs/GameConfig.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Particles.h"
#include "gameplay/BlockBase.h"
#include "presentation/Debug.h"

using engine::Vec3;

void MergeParticles::RemapRefs(engine::RefRemapper& r) { r(_particlesForChangeMaterial); }

void MergeParticles::Init(const engine::Vec3& position, const engine::MaterialPtr& material) {
    GetTransform().SetPosition(position);
    engine::ParticleSystemRenderer* renderer = _particlesForChangeMaterial.Get();
    if (material && renderer) {
        renderer->SetSharedMaterial(material);
        // The overrides sit on the renderer, not in the shared material, so blocks drawn with that
        // material keep their rim light.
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

void MergeParticles::Spawn(const BlockBase& block, Vec3 worldPosition, float scale) {
    // The squared length is compared, so a position closer than 0.00001 to the origin counts as
    // not given.
    if (glm::dot(worldPosition, worldPosition) < 1e-10f) worldPosition = Vec3(block.Position(), 0);
    const engine::TemplateRef& ref = BlockBase::GameConfig().MergeParticles;
    const engine::SceneObject* prefab = ref.Get();
    if (!prefab) {
        static bool reported = false;
        // A named but missing template is reported once per run, not at each removal; an empty
        // name skips the effect silently.
        if (!ref.Empty() && !reported) {
            reported = true;
            Debug::LogError("GameConfig.json: member \"MergeParticles\": no template named \"" + ref.name +
                            "\"; blocks are removed without their effect");
        }
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(*prefab);
    if (MergeParticles* effect = copy->GetComponent<MergeParticles>()) effect->Init(worldPosition, block.BlockMaterial);
    else copy->GetTransform().SetPosition(worldPosition);
    engine::Transform& t = copy->GetTransform();
    t.SetLocalScale(t.LocalScale() * scale);
}
