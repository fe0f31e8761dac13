#pragma once
// The looks that tell the player why a pair does not meet: the faint corridor laid over the
// board while a block is dragged, and the ring flashed around a block that stands in it.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class SceneObject;
}

namespace content::meshes {

// A flat band from x = 0 to 1, y = -0.5 to 0.5, facing the camera.
engine::MeshPtr CorridorMesh();
engine::MaterialPtr CorridorMaterial();

// A square ring just outside a block one unit across, facing the camera; its colour and
// strength come from the renderer's overrides.
engine::MeshPtr BlockerMarkMesh();
engine::MaterialPtr BlockerMarkMaterial();

// Drawn behind an item, a little larger, so that the item stands out on any block colour.
engine::MaterialPtr ItemOutlineMaterial();
// Puts that rim behind an item drawn with `mesh`: the same model a little larger and pressed
// flat, so that it stays behind the item's front and clear of what lies behind the item (the
// block face's features, 0.45 of the item's size back). Returns the rim's object.
engine::SceneObject* AddItemRim(engine::SceneObject& item, engine::MeshPtr mesh);

}  // namespace content::meshes
