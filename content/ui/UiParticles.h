#pragma once
// The interface's particle effects: the confetti of the victory card and the sparkle of a bar
// slot whose item has arrived. Both are set up here as an editor would, and played by their
// screens when the moment comes.
#include <vector>

#include "engine/core/SceneObject.h"
#include "lib/ParticleSystemUI/ParticleSystemUI.h"

namespace content::ui {

// Confetti over the whole of `root`: a burst from just above the card's stars, in the palette's
// colours, and a short shower from the top edge. Not playing until the screen restarts them.
std::vector<Tarvo::VFX::ParticleSystemUI::ParticleSystemUI*> AddConfetti(engine::SceneObject* root);

// A small burst of glints over a bar slot; its slot restarts it when the item lands.
Tarvo::VFX::ParticleSystemUI::ParticleSystemUI* AddSlotSparkle(engine::SceneObject* slot);

}  // namespace content::ui
