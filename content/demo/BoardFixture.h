#pragma once
// A board of any size laid out as a level lays it out (cells scaled to fit the screen's width,
// a cell marker in every cell, pairs of matching blocks with their items and links, special
// blocks among them), with its camera and light. Benchmarks, screenshots and renderer tests
// build boards with it; the demo scene is one of them with a hand-made layout.
#include <vector>

#include "content/meshes/Blocks.h"
#include "engine/core/SceneObject.h"

namespace content::demo {

struct BoardSpec {
    int columns = 6;
    int rows = 8;
    // One special block every this many cells (0: none), in turn moving, death, freeze.
    int specialEvery = 7;
    // Every this many cells is left empty, a marker only (0: none).
    int emptyEvery = 11;
    bool items = true;
    bool links = true;
};

struct BoardBlock {
    engine::SceneObject* object = nullptr;
    meshes::BlockKind kind = meshes::BlockKind::Matching;
    int pairColor = -1;  // index into PairColors() for matching blocks
    int partner = -1;    // index of the partner in Board::blocks
};

struct Board {
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* root = nullptr;
    float cellSize = 1;  // world size of a cell (the level scale factor)
    std::vector<BoardBlock> blocks;
    std::vector<engine::SceneObject*> links;
    std::vector<engine::SceneObject*> markers;
    int pairs = 0;
};

// Builds the board in the active scene, inside a build scope of its own. Pairs are neighbours
// along a row; their colours go round the palette.
Board BuildBoard(const BoardSpec& spec);

// Lays a link's bones between its two blocks, as the game's links do each physics step.
void LayLink(engine::SceneObject& link, const engine::SceneObject& first, const engine::SceneObject& second,
             float cellSize);

}  // namespace content::demo
