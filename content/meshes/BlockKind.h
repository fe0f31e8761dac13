#pragma once
// The four kinds of block the board draws, and how many detail levels each has. Kept apart from
// the meshes so that pictures and materials can name a kind without the mesh builders.
namespace content::meshes {

enum class BlockKind { Matching, Moving, Death, Freeze };
inline constexpr int kBlockDetailLevels = 3;

}  // namespace content::meshes
