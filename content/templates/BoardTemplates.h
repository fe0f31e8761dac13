#pragma once
// The board's object templates, as an editor would have made them, registered by name for
// GameConfig.json to refer to: the matching block, the moving, death, freeze and void blocks, the
// cell marker, the link, the removal effect, one item per item kind. Their values
// (sizes, curves, distances) are tuned for feel.
#include <string>

namespace content {

inline constexpr const char* MATCHING_BLOCK_TEMPLATE = "Matching Block";
inline constexpr const char* MOVING_BLOCK_TEMPLATE = "Moving Block";
inline constexpr const char* DEATH_BLOCK_TEMPLATE = "Death Block";
inline constexpr const char* FREEZE_BLOCK_TEMPLATE = "Freeze Block";
inline constexpr const char* VOID_BLOCK_TEMPLATE = "Void Block";
inline constexpr const char* MERGE_EFFECT_TEMPLATE = "Merge Effect";
inline constexpr const char* CELL_MARKER_TEMPLATE = "Cell Marker";
inline constexpr const char* LINK_TEMPLATE = "Link";
// What shows why a pair does not meet: the corridor laid over the board while a block is
// dragged, and the ring flashed around a block that stands in it.
inline constexpr const char* CORRIDOR_HINT_TEMPLATE = "Corridor Hint";
inline constexpr const char* BLOCKER_MARK_TEMPLATE = "Blocker Mark";
// "Item Star", "Item Heart", …: one per item model.
std::string ItemTemplateName(int kind);

// The layer the blocks' 2D colliders lie on; GameConfig's BlockLayer mask names it.
inline constexpr int BLOCK_LAYER = 8;
// Items are on the layer the pointer's ray skips.
inline constexpr int ITEM_LAYER = 2;
// Ground that agents walk on: the navigation service builds its mesh from this layer only.
inline constexpr int NAV_GROUND_LAYER = 9;

// Registers the builders of every board template and the board's materials. Templates are
// built on first use; registering again after an engine reset is how tests start clean.
void RegisterBoardTemplates();

}  // namespace content
