/*
 * Builds one-shot particle systems and returns them idle, so that the caller decides when they
 * run. The confetti puts one table of four hues through Paper twice, for a burst and then a
 * shower; Paper sets the common values first, and each loop then overrides what differs. The
 * sparkle is configured on its own, with its texture looked up by TextureOf. Nothing is remembered
 * between calls: calling again on the same object adds a second set of nodes.
 */
#include "content/ui/UiParticles.h"

#include <string>

#include "content/ui/Art.h"
#include "content/ui/Widgets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace content::ui {

namespace vfx = Tarvo::VFX::ParticleSystemUI;
using engine::AnimationCurve;

namespace {

// An unknown sprite name falls back to the white texture, so the particles become plain squares
// and the set-up carries on.
int TextureOf(const char* sprite) {
    engine::Sprite s;
    return engine::Sprites::Find(sprite, s) ? s.texture : engine::UiTextures::kWhite;
}

// What every piece of confetti shares: square paper bits (the plain white texture tinted),
// turning as they go, shrinking away at the end of their life.
vfx::ParticleSystemUI* Paper(SceneObject* o, const Color& a, const Color& b, float spin) {
    auto* ps = o->AddComponent<vfx::ParticleSystemUI>();
    ps->Main.PlayOnAwake = false;
    ps->Main.Looping = false;
    ps->Main.StartColor = vfx::MinMaxGradient::Between(a, b);
    ps->Main.StartRotation = vfx::MinMaxCurve::Between(0, 360);
    ps->Main.StartSize = 0.17f;
    ps->Main.MaxParticles = 120;
    ps->RotationOverLifetime.Enabled = true;
    ps->RotationOverLifetime.Rotation = spin;
    ps->SizeOverLifetime.Enabled = true;
    // The curve is added to the start size: nothing until 70% of the life, then down by the full
    // 0.17 to reach zero. The slope is -0.17 / 0.3, about -0.57, so StartSize and this curve have
    // to change together.
    ps->SizeOverLifetime.Size = AnimationCurve({{0, 0, 0, 0}, {0.7f, 0, 0, -0.57f}, {1, -0.17f, -0.57f, 0}});
    ps->Renderer.PPU = 100;
    // Confetti flies over the card and must not take the taps meant for the controls under it.
    ps->SetRaycastTarget(false);
    return ps;
}

}  // namespace

std::vector<vfx::ParticleSystemUI*> AddConfetti(SceneObject* root) {
    struct Hue {
        Color a, b;
        float spin;
    };
    const Hue hues[] = {
        {{1.00f, 0.82f, 0.25f, 1}, {1.00f, 0.62f, 0.18f, 1}, 260},    // gold
        {{1.00f, 0.42f, 0.62f, 1}, {0.93f, 0.32f, 0.50f, 1}, -220},   // pink
        {{0.40f, 0.72f, 1.00f, 1}, {0.50f, 0.48f, 0.98f, 1}, 300},    // blue
        {{0.40f, 0.88f, 0.52f, 1}, {0.30f, 0.80f, 0.78f, 1}, -280},   // green
    };
    std::vector<vfx::ParticleSystemUI*> systems;
    SceneObject* confetti = Stretched(root, "Confetti");

    // The pop: out of a small circle above the stars, fast at first and soon drifting, as the
    // card settles.
    SceneObject* pop = Placed(confetti, "Pop", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 300});
    // One system per hue, since each holds a single colour pair and spin; the pops come first in
    // the returned list.
    for (size_t i = 0; i < std::size(hues); ++i) {
        SceneObject* o = Stretched(pop, "Pop" + std::to_string(i));
        vfx::ParticleSystemUI* ps = Paper(o, hues[i].a, hues[i].b, hues[i].spin);
        ps->Main.Duration = 2.5f;
        ps->Main.StartLifetime = vfx::MinMaxCurve::Between(1.4f, 2.2f);
        ps->Main.StartSpeed = vfx::MinMaxCurve::Between(700, 1300);
        // With no steady rate, the pieces all come from the burst at 0.3 s: 22 for each hue, 88
        // together.
        ps->Emission.Rate = 0;
        ps->Emission.Bursts = {{0.3f, 22, 1, 0.01f}};
        ps->Shape.Type = vfx::ShapeType::Circle;
        ps->Shape.Radius = 40;
        ps->LimitVelocityOverLifetime.Enabled = true;
        ps->LimitVelocityOverLifetime.Speed = 70;
        ps->LimitVelocityOverLifetime.Dampen = 1.4f;
        systems.push_back(ps);
    }

    // The shower: from the top edge down the screen for a couple of seconds. The node is turned
    // half a turn, so that the edge's upward flight falls down the screen.
    SceneObject* shower = Placed(confetti, "Shower", {0.5f, 1}, {0.5f, 0.5f}, {1100, 10}, {0, 20});
    shower->GetTransform().SetLocalEulerAngles({0, 0, 180});
    for (size_t i = 0; i < std::size(hues); ++i) {
        SceneObject* o = Stretched(shower, "Shower" + std::to_string(i));
        vfx::ParticleSystemUI* ps = Paper(o, hues[i].a, hues[i].b, -hues[i].spin);
        ps->Main.Duration = 2.2f;
        ps->Main.StartLifetime = vfx::MinMaxCurve::Between(3.5f, 5);
        ps->Main.StartSpeed = vfx::MinMaxCurve::Between(260, 420);
        ps->Main.StartSize = 0.14f;
        ps->Emission.Rate = 7;
        ps->Emission.Bursts = {{0.45f, 6, 1, 0.01f}};
        ps->Shape.Type = vfx::ShapeType::Edge;
        ps->Shape.RectVolume = true;
        // Replaces Paper's curve to suit the smaller 0.14 start: that one would end at 0.14 -
        // 0.17, below zero. The slope is now -0.14 / 0.2 = -0.7.
        ps->SizeOverLifetime.Size = AnimationCurve({{0, 0, 0, 0}, {0.8f, 0, 0, -0.7f}, {1, -0.14f, -0.7f, 0}});
        systems.push_back(ps);
    }
    return systems;
}

vfx::ParticleSystemUI* AddSlotSparkle(SceneObject* slot) {
    SceneObject* o = Stretched(slot, "Sparkle");
    auto* ps = o->AddComponent<vfx::ParticleSystemUI>();
    ps->Main.PlayOnAwake = false;
    ps->Main.Looping = false;
    ps->Main.Duration = 1;
    ps->Main.StartLifetime = vfx::MinMaxCurve::Between(0.35f, 0.6f);
    ps->Main.StartSpeed = vfx::MinMaxCurve::Between(140, 280);
    ps->Main.StartSize = vfx::MinMaxCurve::Between(0.22f, 0.36f);
    ps->Main.StartRotation = vfx::MinMaxCurve::Between(0, 360);
    ps->Main.MaxParticles = 24;
    ps->Emission.Rate = 0;
    ps->Emission.Bursts = {{0, 14, 1, 0.01f}};
    ps->Shape.Type = vfx::ShapeType::Circle;
    ps->Shape.Radius = 30;
    ps->SizeOverLifetime.Enabled = true;
    // The smallest glint, 0.22, shrinks to nothing, but one of 0.36 still has 0.14 left at the
    // end; the alpha fade over the second half of its life hides the rest.
    ps->SizeOverLifetime.Size = AnimationCurve({{0, 0, 0, 0}, {1, -0.22f, -0.22f, 0}});
    ps->LimitVelocityOverLifetime.Enabled = true;
    ps->LimitVelocityOverLifetime.Speed = 20;
    ps->LimitVelocityOverLifetime.Dampen = 1.8f;
    ps->RotationOverLifetime.Enabled = true;
    ps->RotationOverLifetime.Rotation = 180;
    // Warm white cooling to gold as the glints fade out.
    ps->ColorOverLifetime.Enabled = true;
    ps->ColorOverLifetime.Color = engine::Gradient({{{1, 1, 0.92f, 1}, 0}, {{1, 0.78f, 0.3f, 1}, 1}}, {{1, 0}, {1, 0.5f}, {0, 1}});
    ps->Renderer.Icon = TextureOf(STAR_SPRITE);
    ps->SetRaycastTarget(false);
    return ps;
}

}  // namespace content::ui
