#pragma once
// The board's colours and materials: one bright colour per pair (clear apart at a glance, also
// for the common colour blindnesses as far as eight colours allow), and the shared materials of
// the special blocks, cell markers, links and items. Registered by name for data to refer to:
// "Pair 0" … "Pair 7", "Block Moving", "Block Death", "Block Freeze", "Cell Marker", "Link",
// "Item", "Particles".
#include <vector>

#include "content/meshes/BlockKind.h"
#include "engine/render/Material.h"

namespace content::meshes {

// The pair colours in the order levels hand them out.
const std::vector<engine::Color>& PairColors();
// A lit material for a pair colour: a soft rim and a little glow of its own colour.
engine::MaterialPtr MakePairMaterial(const engine::Color& color, const std::string& name);
const std::vector<engine::MaterialPtr>& PairMaterials();
// The material of a block kind; a matching block's is the first pair's until its pair is coloured.
engine::MaterialPtr BlockMaterial(BlockKind kind);

engine::MaterialPtr CellMarkerMaterial();
engine::MaterialPtr LinkMaterial();
engine::MaterialPtr ItemMaterial();
// Soft round sprites, added to what is behind; tinted by each particle's colour.
engine::MaterialPtr SparkleMaterial();
// Soft round sprites, blended over what is behind (a puff of dust).
engine::MaterialPtr PuffMaterial();
// For pictures standing in for small models: flat colour from the picture (which carries its
// own shading), clear parts cut out; tinted by the renderer's colour.
engine::MaterialPtr SpriteMaterial();

// Registers every material above under its name (idempotent).
void RegisterMaterials();

}  // namespace content::meshes
