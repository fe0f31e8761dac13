#pragma once
// The board's particle effects, built under a given object:
//   the merge/removal burst: chunks in the removed block's own material (the renderer returned
//   takes that material) with a soft white puff;
//   the victory celebration: confetti raining over the board and a burst of sparkles, starting
//   whenever its object is shown.
#include "engine/core/SceneObject.h"
#include "engine/render/Particles.h"

namespace content::meshes {

// Returns the particle renderer of the chunks, the one that takes the block's material.
engine::ParticleSystemRenderer* BuildMergeEffect(engine::SceneObject& root);

// `width` and `height`: the area the confetti covers, centred on the root (world units).
void BuildVictoryEffect(engine::SceneObject& root, float width, float height);

// A flat chip for confetti and chunks: a thin rounded box 1 x 0.6.
engine::MeshPtr ChipMesh();

}  // namespace content::meshes
