#pragma once
// The board's object templates, as an editor would have made them, registered by name for
// GameConfig.json to refer to: the matching block, the cell marker, the link, one item per item
// kind and the bar slot. Their values (sizes, curves, distances) are tuned for feel.
#include <string>

namespace content {

inline constexpr const char* MATCHING_BLOCK_TEMPLATE = "Matching Block";
inline constexpr const char* CELL_MARKER_TEMPLATE = "Cell Marker";
inline constexpr const char* LINK_TEMPLATE = "Link";
inline constexpr const char* BAR_SLOT_TEMPLATE = "Bar Slot";
// "Item Star", "Item Heart", …: one per item model.
std::string ItemTemplateName(int kind);

// The layer the blocks' 2D colliders lie on; GameConfig's BlockLayer mask names it.
inline constexpr int BLOCK_LAYER = 8;

// Registers the builders of every board template and the board's materials. Templates are
// built on first use; registering again after an engine reset is how tests start clean.
void RegisterBoardTemplates();

}  // namespace content
