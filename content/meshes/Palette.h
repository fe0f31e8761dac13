#pragma once
// The board's colours and materials: one bright colour per pair (clear apart at a glance, also
// for the common colour blindnesses as far as eight colours allow), and the shared materials of
// the special blocks, cell markers, links and items. Registered by name for data to refer to:
// "Pair 0" … "Pair 7", "Block Moving", "Block Death", "Block Freeze", "Cell Marker", "Link",
// "Item", "Particles".
#include <memory>
#include <string>
#include <vector>

#include "content/meshes/BlockKind.h"
#include "engine/render/Material.h"
#include "lib/LUT/LUTAssets.h"

namespace content::meshes {

// The palettes a player can choose: "default", and "colorblind" (told apart by lightness as
// well as hue under red-green and blue-yellow colour blindness).
const std::vector<std::string>& PaletteNames();
// Chooses the palette the board is drawn with; before anything asks for a colour or a material.
// False (nothing changed) for a name that is not one of PaletteNames().
bool SetPalette(const std::string& name);
const std::string& PaletteName();

// The pair colours of the chosen palette, in the order levels hand them out.
const std::vector<engine::Color>& PairColors();
// The pair colours of the named palette; empty for an unknown name.
std::vector<engine::Color> PaletteColors(const std::string& name);
// The pairs' lookup for a palette: entries "Pair 0" … "Pair 7" with values 0 … 7, an albedo set
// and an emission set. Every matching block renders through the chosen palette's lookup, so
// another palette on the board is one texture swap.
std::shared_ptr<Tarvo::LUT::LUTAsset> PairLUT(const std::string& palette);
const std::shared_ptr<Tarvo::LUT::LUTAsset>& PairLUT();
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
