/*
 * Assembles particle effects by adding children under a given root, each with a particle system
 * and its renderer. The merge effect pairs flying chunks with a soft puff; the victory effect
 * pairs falling confetti with a burst of sparkles. Chunks and confetti share one chip mesh, puff
 * and sparkles the same fade. The code only sets values and starts no system itself.
 */
#include "content/meshes/Effects.h"

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Palette.h"
#include "engine/core/World.h"

namespace content::meshes {

using engine::Gradient;
using engine::GradientAlphaKey;
using engine::GradientColorKey;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;

namespace {
engine::SceneObject* Child(engine::SceneObject& root, const char* name) {
    return engine::World::Get().Create(name, &root.GetTransform());
}

// White at both ends, so only alpha changes: full until 0.7 of a particle's life, then down to
// zero. A sparkle that lives 1 s starts to fade at 0.7 s.
Gradient FadeOut() {
    return Gradient({{Color::White(), 0}, {Color::White(), 1}}, {{1, 0}, {1, 0.7f}, {0, 1}});
}
}  // namespace

engine::MeshPtr ChipMesh() {
    static const engine::MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("Chip");
        MeshBuilder b(*m);
        // Half extents, so the chip is 0.12 thick before the particle's size scales it. White
        // vertices leave the colour to the material and the particle.
        b.RoundedBox(Vec3(0), Vec3(0.5f, 0.3f, 0.06f), 0.05f, 1, Color::White());
        Finish(*m);
        return m;
    }();
    return mesh;
}

ParticleSystemRenderer* BuildMergeEffect(engine::SceneObject& root) {
    engine::SceneObject* chunks = Child(root, "Chunks");
    auto* ps = chunks->AddComponent<ParticleSystem>();
    ps->duration = 0.5f;
    ps->startLifetime = {0.45f, 0.8f};
    ps->startSpeed = {2.5f, 5.0f};
    ps->startSize = {0.12f, 0.24f};
    ps->angularSpeed = {180.0f, 540.0f};
    ps->gravity = 6.0f;
    ps->drag = 1.5f;
    ps->bursts = {{0.0f, 14}};
    ps->shape = engine::EmitShape::Sphere;
    ps->radius = 0.25f;
    ps->useSizeOverLifetime = true;
    // The ramp runs from full size at 0.6 of a life to nothing at 1, and the key added at 0 starts
    // the curve at full size: a chunk living 0.8 s shrinks from 0.48 s on.
    ps->sizeOverLifetime = engine::AnimationCurve::Linear(0.6f, 1.0f, 1.0f, 0.0f);
    ps->sizeOverLifetime.AddKey({0.0f, 1.0f, 0.0f, 0.0f});
    auto* chunkRenderer = chunks->AddComponent<ParticleSystemRenderer>();
    chunkRenderer->renderMode = engine::ParticleRenderMode::Mesh;
    chunkRenderer->mesh = ChipMesh();
    // Only a first value: chunks keep the first pair's material until the caller sets another on
    // the returned renderer.
    chunkRenderer->SetSharedMaterial(PairMaterials()[0]);

    engine::SceneObject* puff = Child(root, "Puff");
    auto* glow = puff->AddComponent<ParticleSystem>();
    glow->duration = 0.3f;
    glow->startLifetime = {0.25f, 0.4f};
    glow->startSpeed = {0.8f, 1.8f};
    glow->startSize = {0.25f, 0.45f};
    glow->startColorA = {1, 1, 1, 0.6f};
    glow->startColorB = {1, 1, 1, 0.4f};
    glow->bursts = {{0.0f, 6}};
    glow->radius = 0.15f;
    glow->seed = 7;
    glow->useColorOverLifetime = true;
    glow->colorOverLifetime = FadeOut();
    glow->useSizeOverLifetime = true;
    glow->sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.2f);
    auto* glowRenderer = puff->AddComponent<ParticleSystemRenderer>();
    glowRenderer->SetSharedMaterial(PuffMaterial());
    glowRenderer->sortingOrder = 1;
    return chunkRenderer;
}

void BuildVictoryEffect(engine::SceneObject& root, float width, float height) {
    // Confetti from a strip above the area, tumbling down through it.
    engine::SceneObject* rain = Child(root, "Confetti");
    // The area's top edge is at half its height, so an area 10 high gets its strip centred 0.5
    // above the edge. The negative z brings it towards the camera.
    rain->GetTransform().SetLocalPosition(Vec3(0, height * 0.55f, -1.0f));
    auto* confetti = rain->AddComponent<ParticleSystem>();
    confetti->duration = 2.5f;
    confetti->loop = false;
    confetti->startLifetime = {2.5f, 4.0f};
    confetti->startSpeed = {0.5f, 2.0f};
    confetti->startSize = {0.22f, 0.36f};
    confetti->angularSpeed = {200.0f, 600.0f};
    confetti->gravity = 1.6f;
    confetti->drag = 0.6f;
    confetti->rateOverTime = 60.0f;
    confetti->bursts = {{0.0f, 40}};
    confetti->shape = engine::EmitShape::Box;
    confetti->boxSize = Vec3(width, 0.5f, 1.0f);
    // Above what one run emits: 60 a second for 2.5 s plus the burst of 40 makes 190. The last
    // chips may live another 4 s, so the rain can take 6.5 s to end.
    confetti->maxParticles = 400;
    confetti->startColorFromGradient = true;
    // Fixed mode does not blend neighbouring keys, so a chip gets a plain pair colour, not a mix.
    confetti->startGradient = Gradient({{PairColors()[0], 0.0f},
                                        {PairColors()[2], 0.25f},
                                        {PairColors()[3], 0.5f},
                                        {PairColors()[1], 0.75f},
                                        {PairColors()[7], 1.0f}},
                                       {{1, 0}, {1, 1}}, engine::GradientMode::Fixed);
    confetti->seed = 11;
    auto* confettiRenderer = rain->AddComponent<ParticleSystemRenderer>();
    confettiRenderer->renderMode = engine::ParticleRenderMode::Mesh;
    confettiRenderer->mesh = ChipMesh();
    confettiRenderer->SetSharedMaterial(ItemMaterial());

    // Sparkles bursting from the middle of the board.
    engine::SceneObject* burst = Child(root, "Sparkles");
    burst->GetTransform().SetLocalPosition(Vec3(0, 0, -1.5f));
    auto* sparkles = burst->AddComponent<ParticleSystem>();
    sparkles->duration = 0.2f;
    sparkles->startLifetime = {0.8f, 1.4f};
    sparkles->startSpeed = {3.0f, 8.0f};
    sparkles->startSize = {0.25f, 0.6f};
    sparkles->drag = 2.0f;
    sparkles->bursts = {{0.0f, 60}};
    sparkles->shape = engine::EmitShape::Sphere;
    sparkles->radius = 0.3f;
    sparkles->startColorA = {1.0f, 0.95f, 0.7f, 1};
    sparkles->startColorB = {0.7f, 0.9f, 1.0f, 1};
    sparkles->useColorOverLifetime = true;
    sparkles->colorOverLifetime = FadeOut();
    sparkles->seed = 5;
    auto* sparkleRenderer = burst->AddComponent<ParticleSystemRenderer>();
    sparkleRenderer->SetSharedMaterial(SparkleMaterial());
    sparkleRenderer->sortingOrder = 2;
}

}  // namespace content::meshes
