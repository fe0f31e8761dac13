#pragma once
// The items pairs carry and collect: eight small models with their own silhouettes and colours,
// each centred on its object, about 0.8 across, facing -z (the camera). They are drawn with the
// shared item material; their colours are in the vertices.
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace content::meshes {

enum class ItemKind { Star, Heart, Gem, Apple, Donut, Crown, Mushroom, Cherry };
inline constexpr int kItemKinds = 8;

// Detail 0 for big items (flying to the bar, icons), 1 and 2 for items sitting in blocks (their
// backs left out), 3 a dot.
engine::MeshPtr ItemMesh(ItemKind kind, int detail = 0);
// The cheaper levels with the projected sizes (pixels) below which they are drawn.
std::vector<engine::MeshLod> ItemLods(ItemKind kind);
const char* ItemName(ItemKind kind);
// The item's main colour (for icons and effects that go with it).
engine::Color ItemColor(ItemKind kind);

}  // namespace content::meshes
