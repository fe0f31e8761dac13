#pragma once
// The link drawn between the two blocks of a pair: a string of beads on a cord, skinned to a row
// of bones. Its mesh lies along +x from 0 to 1 with the bones evenly spaced on it; each bone's
// x axis runs along the link, its y axis towards the camera and z across, which is how the
// link's bones are turned when they are laid between two blocks. Beads ride one bone each, so
// they keep their shape when the link stretches; the cord between them stretches. The blend
// shape "Key 1" shows strain: a thinner cord and tighter, smaller beads.
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace content::meshes {

inline constexpr int kLinkBones = 10;
inline constexpr const char* kLinkStrainShape = "Key 1";

engine::MeshPtr LinkMesh();
// For links on the screen of a phone: the beads and cord as flat pictures.
engine::MeshPtr LinkFlatMesh();
// For links a few dozen pixels long: a flat strip with the beads drawn on.
engine::MeshPtr LinkRibbonMesh();
std::vector<engine::MeshLod> LinkLods();

// Builds the link's look under `root`: bone objects as children (returned, first block's end
// first) and a skinned mesh renderer on `root` itself.
std::vector<engine::Ref<engine::SceneObject>> BuildLinkVisual(engine::SceneObject& root);

}  // namespace content::meshes
