#include "content/templates/BoardTemplates.h"


#include "content/meshes/Blocks.h"
#include "content/meshes/Effects.h"
#include "content/meshes/Hints.h"
#include "content/meshes/Items.h"
#include "content/meshes/Link.h"
#include "content/meshes/Palette.h"
#include "content/templates/BlockFaces.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "gameplay/Block.h"
#include "gameplay/Blocks/DeathBlock.h"
#include "gameplay/Blocks/FreezeBlock.h"
#include "gameplay/Blocks/MovingBlock.h"
#include "gameplay/Blocks/VoidBlock.h"
#include "gameplay/Links/Link.h"
#include "gameplay/MergeParticles.h"
#include "lib/LUT/LUTRenderer.h"
#include "presentation/BlockItem.h"
#include "presentation/LinkStrain.h"
#include "presentation/PairHints.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;

// The block mesh is 0.9 across: a 0.8 core with 0.05 of rounding collides as the block looks.
constexpr float BLOCK_CORE = 0.8f;
constexpr float BLOCK_EDGE_RADIUS = 0.05f;

// Every block of the board keeps to its grid: a knock from a dragged neighbour never turns it,
// and the speed a knock leaves dies out within a second instead of carrying the block off its
// cell for good. Each physics step the damping takes a sixth off the speed: a dragged block
// makes up the sixth of its step it lost in the next two steps (it stays under the finger),
// while a resting block's knock is down to a hundredth within half a second.
constexpr float BLOCK_DRAG = 10;
// Nearly frictionless: a block pushed along a row of others slides past them instead of
// catching on their corners.
constexpr float BLOCK_FRICTION = 0.05f;

void SetUpBlockBody(engine::SceneObject& root) {
    auto* body = root.AddComponent<engine::Rigidbody2D>();
    body->SetMass(1);
    body->SetDrag(BLOCK_DRAG);
    body->SetAngularDrag(2);
    body->SetFreezeRotation(true);
    auto* box = root.AddComponent<engine::BoxCollider2D>();
    box->SetSize({BLOCK_CORE, BLOCK_CORE});
    box->SetEdgeRadius(BLOCK_EDGE_RADIUS);
    box->SetFriction(BLOCK_FRICTION);
}

void BuildMatchingBlock(engine::SceneObject& root) {
    root.SetLayer(BLOCK_LAYER);
    SetUpBlockBody(root);
    // The pair's tie is a rope the main block switches on once both blocks are placed. The two
    // blocks pass through each other: they must be able to close in below the merge distance
    // however large the board's scale makes them.
    auto* joint = root.AddComponent<engine::DistanceJoint2D>();
    joint->SetMaxDistanceOnly(true);
    joint->SetEnableCollision(false);
    joint->SetEnabled(false);
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    meshes::SetUpBlockRenderer(*renderer, meshes::BlockKind::Matching);
    // The pair colours come from the palette's lookup: another palette is another texture.
    auto* lut = root.AddComponent<Tarvo::LUT::LUTRenderer>();
    lut->_renderer = renderer;
    lut->_property = engine::Material::kLUT;
    lut->Asset = meshes::PairLUT();

    // What the finger's ray hits: on a child on the default layer, which the pointer ray reaches
    // and the block layer's 2D queries never see.
    engine::SceneObject* pick = engine::CreateObject("Pick", &root.GetTransform());
    pick->AddComponent<engine::BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});

    engine::SceneObject* anchor = engine::CreateObject("Item Anchor", &root.GetTransform());
    // Held on the block's face: whole and in front of it, small enough to leave the face's eyes
    // in view. The face's features stand out to z = -0.715; an item reaches 0.43 of its size
    // behind its middle, so at this depth its back just clears them.
    anchor->GetTransform().SetLocalPosition({0, 0, -0.94f});
    anchor->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});

    auto* block = root.AddComponent<Block>();
    block->_itemParent = anchor;
    // Quick to answer the finger, then settling: 0.75 of the way at half the drag distance.
    block->_magnetCurve = engine::AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // Shrinks slowly at first, then fast as the two close in.
    block->_mergeCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0.15f);
    block->_mergeDistance = 0.8f;
    block->_mergeEffectDistance = 0.2f;
    block->_magnetEffectTime = 0.12f;
    AddBlockFaces(root);
}

void BuildCellMarker(engine::SceneObject& root) {
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    renderer->mesh = meshes::CellMarkerMesh();
    renderer->SetSharedMaterial(meshes::CellMarkerMaterial());
}

// The body, collider, look and pick target every obstacle shares with the matching block. They
// start kinematic: a dragged block pushing into one moves only itself.
void BuildObstacleBlock(engine::SceneObject& root, meshes::BlockKind kind) {
    root.SetLayer(BLOCK_LAYER);
    SetUpBlockBody(root);
    root.GetComponent<engine::Rigidbody2D>()->SetKinematic(true);
    meshes::SetUpBlockRenderer(*root.AddComponent<engine::MeshRenderer>(), kind);
    engine::SceneObject* pick = engine::CreateObject("Pick", &root.GetTransform());
    pick->AddComponent<engine::BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
}

void BuildMovingBlock(engine::SceneObject& root) {
    BuildObstacleBlock(root, meshes::BlockKind::Moving);
    root.AddComponent<MovingBlock>();
}

void BuildDeathBlock(engine::SceneObject& root) {
    BuildObstacleBlock(root, meshes::BlockKind::Death);
    auto* body = root.GetComponent<engine::Rigidbody2D>();
    // Drops hard once let go, and its speed stays bounded however long it keeps falling.
    body->SetGravityScale(3);
    body->SetDrag(0.5f);
    body->SetMass(2);
    // Off the board it may tumble as it falls.
    body->SetFreezeRotation(false);
    root.AddComponent<DeathBlock>();
}

void BuildFreezeBlock(engine::SceneObject& root) {
    BuildObstacleBlock(root, meshes::BlockKind::Freeze);
    root.AddComponent<FreezeBlock>();
}

// An empty cell: nothing to draw, hit or collide with.
void BuildVoidBlock(engine::SceneObject& root) { root.AddComponent<VoidBlock>(); }

void BuildMergeEffect(engine::SceneObject& root) {
    auto* effect = root.AddComponent<MergeParticles>();
    effect->_particlesForChangeMaterial = meshes::BuildMergeEffect(root);
}

void BuildLink(engine::SceneObject& root) {
    auto bones = meshes::BuildLinkVisual(root);
    auto* link = root.AddComponent<Link>();
    link->_meshRenderer = root.GetComponent<engine::SkinnedMeshRenderer>();
    link->_bones = std::move(bones);
    link->_minDistance = 1;
    // Strain shows late and then quickly, as a cord that is nearly taut.
    link->_pullCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    auto* strain = root.AddComponent<LinkStrain>();
    strain->_link = link;
    // Full heat once the finger is a third of a cell past where the link holds the block: a
    // held block stops dead while the finger goes on, so the link shows it within a few frames of
    // an ordinary drag, while a free block, two frames behind the finger at most, never lags that
    // far along its link.
    strain->_lagFrom = 0.06f;
    strain->_lagFull = 0.35f;
}

void BuildCorridorHint(engine::SceneObject& root) {
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    renderer->mesh = meshes::CorridorMesh();
    renderer->SetSharedMaterial(meshes::CorridorMaterial());
}

void BuildBlockerMark(engine::SceneObject& root) {
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    renderer->mesh = meshes::BlockerMarkMesh();
    renderer->SetSharedMaterial(meshes::BlockerMarkMaterial());
    // Drawn over the corridor.
    renderer->sortingOrder = 1;
    root.AddComponent<BlockerMark>();
}

void BuildItem(engine::SceneObject& root, meshes::ItemKind kind) {
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    renderer->mesh = meshes::ItemMesh(kind);
    renderer->SetSharedMaterial(meshes::ItemMaterial());
    // A dark rim around the item, whatever the colour of the block it sits on.
    engine::SceneObject* outline = meshes::AddItemRim(root, meshes::ItemMesh(kind));
    // Only on the block: a collected item tumbles in flight, and its flat rim would show edge-on.
    outline->SetActive(false);
    // Out of the finger's way: the pointer ray skips this layer, and flying items pass through
    // the blocks' pick boxes instead of bouncing off them.
    root.SetLayer(ITEM_LAYER);
    engine::Physics::IgnoreLayerCollision(ITEM_LAYER, 0);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(0.2f);
    body->SetDrag(0.3f);
    root.AddComponent<engine::SphereCollider>()->SetRadius(0.35f);
    root.AddComponent<BlockItem>()->_inBlockOnly = outline;
}

}  // namespace

std::string ItemTemplateName(int kind) {
    return std::string("Item ").append(meshes::ItemName(static_cast<meshes::ItemKind>(kind)));
}

void RegisterBoardTemplates() {
    meshes::RegisterMaterials();
    engine::World& world = engine::World::Get();
    world.RegisterTemplateBuilder(MATCHING_BLOCK_TEMPLATE, BuildMatchingBlock);
    world.RegisterTemplateBuilder(MOVING_BLOCK_TEMPLATE, BuildMovingBlock);
    world.RegisterTemplateBuilder(DEATH_BLOCK_TEMPLATE, BuildDeathBlock);
    world.RegisterTemplateBuilder(FREEZE_BLOCK_TEMPLATE, BuildFreezeBlock);
    world.RegisterTemplateBuilder(VOID_BLOCK_TEMPLATE, BuildVoidBlock);
    world.RegisterTemplateBuilder(MERGE_EFFECT_TEMPLATE, BuildMergeEffect);
    world.RegisterTemplateBuilder(CELL_MARKER_TEMPLATE, BuildCellMarker);
    world.RegisterTemplateBuilder(LINK_TEMPLATE, BuildLink);
    world.RegisterTemplateBuilder(CORRIDOR_HINT_TEMPLATE, BuildCorridorHint);
    world.RegisterTemplateBuilder(BLOCKER_MARK_TEMPLATE, BuildBlockerMark);
    for (int kind = 0; kind < meshes::kItemKinds; ++kind)
        world.RegisterTemplateBuilder(ItemTemplateName(kind), [kind](engine::SceneObject& root) {
            BuildItem(root, static_cast<meshes::ItemKind>(kind));
        });
}

}  // namespace content
