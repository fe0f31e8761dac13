/*
 * Builds a complete test board in one pass: camera and light, a root that centres the grid, a
 * marker per cell, then the blocks row by row. Matching blocks are paired as the row is walked,
 * with one index remembering the block that still waits for a partner; closing a pair also creates
 * its link, which LayLink stretches between the two. One cell size scales markers, blocks and
 * links alike, and the returned Board refers to its blocks by index.
 */
#include "content/demo/BoardFixture.h"

#include <algorithm>
#include <cmath>

#include "content/meshes/Items.h"
#include "content/meshes/Link.h"
#include "content/meshes/Palette.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "presentation/AdaptiveCameraFOV.h"

namespace content::demo {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using meshes::BlockKind;

namespace {
// The board's link sits this far in front of the blocks, in cells.
constexpr float kLinkDepth = 0.55f;
// Columns and rows that fill the screen at a cell size of 1.
constexpr float kFitColumns = 6.0f;
constexpr float kFitRows = 10.0f;
}  // namespace

void LayLink(SceneObject& link, const SceneObject& first, const SceneObject& second, float cellSize) {
    auto* r = link.GetComponent<engine::SkinnedMeshRenderer>();
    // At least two bones are needed, because the spacing below divides by the bone count less one.
    if (!r || r->bones.size() < 2) return;
    const Vec2 a(first.GetTransform().Position()), b(second.GetTransform().Position());
    const Vec2 d = a - b;
    // Blocks at the same spot have no direction to normalize, so the link then lies along x.
    const Vec2 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec2(1, 0);
    // Turns the bone's forward across the link within the board plane, and its up towards the
    // camera on the negative z side. A link along x, with dir (1, 0), gives the forward (0, -1,
    // 0).
    const engine::Quat rot = engine::LookRotation(Vec3(dir.y, -dir.x, 0), Vec3(0, 0, -1));
    const size_t n = r->bones.size();
    for (size_t i = 0; i < n; ++i) {
        if (!r->bones[i]) continue;
        // Runs from 0 at the first block to 1 at the second. Five bones get 0, 0.25, 0.5, 0.75 and
        // 1, so the end bones sit exactly over the block centres.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        r->bones[i]->GetTransform().SetPositionAndRotation(Vec3(a + (b - a) * t, -kLinkDepth * cellSize), rot);
    }
}

Board BuildBoard(const BoardSpec& spec) {
    engine::BuildScope scope;
    meshes::RegisterMaterials();
    Board board;
    const int cols = std::max(1, spec.columns), rows = std::max(1, spec.rows);
    // The tighter of the two fits wins, and cells do not grow past 1. A board of 12 by 8 gives
    // min(1, 0.5, 1.25) = 0.5; one of 6 by 8 stays at 1.
    board.cellSize = std::min({1.0f, kFitColumns / static_cast<float>(cols), kFitRows / static_cast<float>(rows)});
    const float s = board.cellSize;

    board.camera = engine::CreateObject("Main Camera");
    board.camera->GetTransform().SetPosition(Vec3(0, 0.4f, -14.8f));
    auto* camera = board.camera->AddComponent<engine::Camera>();
    camera->IsMain = true;
    camera->ClearFlags = engine::CameraClear::Sky;
    board.camera->AddComponent<AdaptiveCameraFOV>();

    SceneObject* sun = engine::CreateObject("Directional Light");
    sun->GetTransform().SetRotation(engine::LookRotation(Vec3(0.35f, -0.55f, 0.75f), Vec3(0, 1, 0)));
    sun->AddComponent<engine::Light>();

    board.root = engine::CreateObject("Board");
    // The root sits at the centre of the top left cell, which puts the middle of the grid at the
    // origin. With 6 by 8 cells of size 1 that is (-2.5, 3.5), and the columns run from -2.5 to
    // 2.5.
    board.root->GetTransform().SetPosition(Vec3(-(cols - 1) * 0.5f * s, (rows - 1) * 0.5f * s, 0));
    engine::Transform& parent = board.root->GetTransform();

    auto cellPosition = [&](int x, int y) { return Vec3(x * s, -y * s, 0); };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            SceneObject* m = engine::World::Get().Create("Cell Marker", &parent);
            m->GetTransform().SetLocalPosition(cellPosition(x, y));
            m->GetTransform().SetLocalScale(Vec3(s));
            auto* r = m->AddComponent<engine::MeshRenderer>();
            r->mesh = meshes::CellMarkerMesh();
            r->SetSharedMaterial(meshes::CellMarkerMaterial());
            board.markers.push_back(m);
        }

    const BlockKind specials[3] = {BlockKind::Moving, BlockKind::Death, BlockKind::Freeze};
    // One counter serves the whole board, including the obstacles that stand in for blocks without
    // a partner, so the three kinds take turns across rows.
    int specialTurn = 0;
    const size_t colors = meshes::PairColors().size();
    for (int y = 0; y < rows; ++y) {
        // An index rather than a pointer, since board.blocks may move its elements as it grows.
        int waiting = -1;  // a matching block of this row still looking for its partner
        for (int x = 0; x < cols; ++x) {
            // Counted from 1 along the rows. With six columns and the default spacings, cell 7 is
            // special (first in the second row) and cell 11 is empty. The empty test comes first,
            // so it wins where both apply.
            const int cell = y * cols + x + 1;
            if (spec.emptyEvery > 0 && cell % spec.emptyEvery == 0) continue;
            BoardBlock block;
            const bool special = spec.specialEvery > 0 && cell % spec.specialEvery == 0;
            block.kind = special ? specials[specialTurn++ % 3] : BlockKind::Matching;
            // A block in the last column with nobody waiting could not find a partner in this row,
            // so it becomes an obstacle at once.
            if (!special && waiting < 0 && x == cols - 1) block.kind = specials[specialTurn++ % 3];
            SceneObject* o = engine::World::Get().Create("Block", &parent);
            o->GetTransform().SetLocalPosition(cellPosition(x, y));
            o->GetTransform().SetLocalScale(Vec3(s));
            engine::MaterialPtr material;
            if (block.kind == BlockKind::Matching) {
                if (waiting < 0) {
                    // board.pairs goes up only when a pair is closed, so a block that ends up
                    // without a partner uses up no colour.
                    block.pairColor = board.pairs % static_cast<int>(colors);
                } else {
                    block.pairColor = board.blocks[static_cast<size_t>(waiting)].pairColor;
                    block.partner = waiting;
                    // The size is the index this block will get from the push_back below, so no
                    // other block may be added in between.
                    board.blocks[static_cast<size_t>(waiting)].partner = static_cast<int>(board.blocks.size());
                }
                material = meshes::PairMaterials()[static_cast<size_t>(block.pairColor)];
            }
            meshes::SetUpBlockRenderer(*o->AddComponent<engine::MeshRenderer>(), block.kind, material);
            block.object = o;
            if (block.kind == BlockKind::Matching && spec.items) {
                SceneObject* item = engine::World::Get().Create("Item", &o->GetTransform());
                // Farther forward than the link's 0.55, so the item shows in front of it. The
                // block's scale shrinks this offset along with the cell, just as LayLink scales
                // its depth.
                item->GetTransform().SetLocalPosition(Vec3(0, 0, -0.62f));
                item->GetTransform().SetLocalScale(Vec3(0.6f));
                const auto kind = static_cast<meshes::ItemKind>(block.pairColor % meshes::kItemKinds);
                auto* r = item->AddComponent<engine::MeshRenderer>();
                r->mesh = meshes::ItemMesh(kind);
                r->lods = meshes::ItemLods(kind);
                r->SetSharedMaterial(meshes::ItemMaterial());
            }
            board.blocks.push_back(block);
            if (block.kind != BlockKind::Matching) continue;
            if (waiting < 0) {
                waiting = static_cast<int>(board.blocks.size()) - 1;
                continue;
            }
            ++board.pairs;
            if (spec.links) {
                SceneObject* link = engine::CreateObject("Link");
                link->GetTransform().SetLocalScale(Vec3(std::clamp(s, 0.0f, 1.0f)));
                meshes::BuildLinkVisual(*link);
                // The bones must exist by now, or LayLink returns without placing anything.
                LayLink(*link, *board.blocks[static_cast<size_t>(waiting)].object, *o, s);
                board.links.push_back(link);
            }
            waiting = -1;
        }
        // A block left without a partner at the row's end: make it an obstacle.
        if (waiting >= 0) {
            // Happens when the cells after a waiting block are empty or special. With the default
            // spacings and six columns, cell 41 waits, cell 42 is special, and so cell 41 is
            // changed here. Its partner is still -1, but its colour, material and item were
            // already set and have to be undone.
            BoardBlock& lone = board.blocks[static_cast<size_t>(waiting)];
            lone.kind = specials[specialTurn++ % 3];
            lone.pairColor = -1;
            meshes::SetUpBlockRenderer(*lone.object->GetComponent<engine::MeshRenderer>(), lone.kind);
            if (engine::SceneObject* item = lone.object->FindChild("Item")) engine::World::Get().DestroyImmediate(item);
        }
    }
    return board;
}

}  // namespace content::demo
