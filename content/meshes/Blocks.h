#pragma once
// The board's blocks and cell markers. Every block fits a cell of size 1 centred on its object
// (0.9 across, 0.9 deep), front towards -z where the camera is; each kind reads at a glance:
//   matching  a soft rounded cube in its pair's colour
//   moving    a sandy block with four arrows on its face: it can be dragged away
//   death     a dark block with red warning stripes: it falls once nothing holds it
//   freeze    a crisp pale-ice cube with a snowflake: it never moves
// Detail levels: 0 for big blocks, 1 and 2 for the small ones of large boards.
#include <vector>

#include "content/meshes/BlockKind.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace content::meshes {

// Shared, built on first use.
engine::MeshPtr BlockMesh(BlockKind kind, int detail = 0);
// The cheaper levels with the projected sizes (pixels) below which they are drawn.
std::vector<engine::MeshLod> BlockLods(BlockKind kind);

// The marker left in a cell: a flat rounded tile just behind the block's back.
engine::MeshPtr CellMarkerMesh();

// Puts a block's mesh, detail levels and material on a mesh renderer.
void SetUpBlockRenderer(engine::MeshRenderer& renderer, BlockKind kind, engine::MaterialPtr material = nullptr);

}  // namespace content::meshes
