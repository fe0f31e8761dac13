#pragma once
// Pictures made in code for the cheapest detail levels, where a model would be a few pixels:
// a block seen from the front, a cell marker, a dot, a link's string of beads. White where the
// material's colour should show, so one picture serves every pair colour.
#include <memory>

#include "content/meshes/BlockKind.h"
#include "engine/core/Math.h"
#include "engine/resources/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content::meshes {

// All four block kinds in one picture (so that small blocks of every kind draw at once), and
// the part of it (u, v, width, height) that shows one kind.
std::shared_ptr<engine::Texture2D> BlockSprites();
engine::Vec4 BlockSpriteRect(BlockKind kind);
std::shared_ptr<engine::Texture2D> MarkerSprite();
std::shared_ptr<engine::Texture2D> DotSprite();
std::shared_ptr<engine::Texture2D> BeadStringSprite();

// A flat rectangle facing -z (the camera) centred at (0, 0, z), with colour `color` and the part
// `uvRect` (u, v, width, height) of a picture over it.
engine::MeshPtr QuadMesh(const char* name, float halfWidth, float halfHeight, float z,
                         engine::Color color = engine::Color::White(), engine::Vec4 uvRect = engine::Vec4(0, 0, 1, 1));

}  // namespace content::meshes
