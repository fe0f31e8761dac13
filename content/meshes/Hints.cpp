/*
 * Builds the flat shapes and plain materials behind the board's hints. Meshes and materials are
 * made on the first call and shared from then on, so a change to one shows wherever it is used;
 * AddItemRim instead creates a new object on each call.
 */
#include "content/meshes/Hints.h"

#include "content/meshes/MeshBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace content::meshes {

using engine::Color;
using engine::Material;
using engine::MaterialPtr;
using engine::Mesh;
using engine::MeshPtr;

namespace {

// Corners go bottom left, top left, top right, bottom right, which is clockwise for a camera at
// -z. Callers pass x0 < x1 and y0 < y1; swapping one pair would turn the winding against the
// normal.
void FlatQuad(MeshBuilder& b, float x0, float y0, float x1, float y1) {
    const Vec3 n(0, 0, -1);
    const Color c = Color::White();
    const uint32_t v0 = b.Vertex({x0, y0, 0}, n, {0, 0}, c);
    const uint32_t v1 = b.Vertex({x0, y1, 0}, n, {0, 1}, c);
    const uint32_t v2 = b.Vertex({x1, y1, 0}, n, {1, 1}, c);
    const uint32_t v3 = b.Vertex({x1, y0, 0}, n, {1, 0}, c);
    b.Quad(v0, v1, v2, v3);
}

MaterialPtr Blended(const char* name, const Color& color) {
    auto m = Material::Create("Unlit", name);
    m->blend = engine::BlendMode::Alpha;
    m->renderQueue = engine::RenderQueue::Transparent;
    m->SetColor(Material::kAlbedoColor, color);
    return m;
}

}  // namespace

MeshPtr CorridorMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("Corridor");
        MeshBuilder b(*m);
        FlatQuad(b, 0, -0.5f, 1, 0.5f);
        Finish(*m);
        return m;
    }();
    return mesh;
}

MaterialPtr CorridorMaterial() {
    // Faint: it lies over the blocks in the way without hiding them.
    static const MaterialPtr m = Blended("Corridor", {1, 1, 1, 0.16f});
    return m;
}

MeshPtr BlockerMarkMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("Blocker Mark");
        MeshBuilder b(*m);
        const float outer = 0.58f, inner = 0.47f;
        // Top and bottom bars take the full width and the sides fit between them: overlapping
        // corners would be blended twice when the ring is translucent. The inner edge at 0.47
        // clears a block's half width of 0.45.
        FlatQuad(b, -outer, inner, outer, outer);
        FlatQuad(b, -outer, -outer, outer, -inner);
        FlatQuad(b, -outer, -inner, -inner, inner);
        FlatQuad(b, inner, -inner, outer, inner);
        Finish(*m);
        return m;
    }();
    return mesh;
}

MaterialPtr BlockerMarkMaterial() {
    static const MaterialPtr m = Blended("Blocker Mark", {1, 0.25f, 0.2f, 1});
    return m;
}

MaterialPtr ItemOutlineMaterial() {
    static const MaterialPtr m = [] {
        auto x = Material::Create("Unlit", "Item Outline");
        x->SetColor(Material::kAlbedoColor, {0.13f, 0.12f, 0.22f, 1});
        return x;
    }();
    return m;
}

engine::SceneObject* AddItemRim(engine::SceneObject& item, engine::MeshPtr mesh) {
    engine::SceneObject* rim = engine::CreateObject("Outline", &item.GetTransform());
    // With the depth scaled to 0.2 the rim stays thin: a point of the mesh at z -0.1 lands at 0.28
    // and one at 0.08 lands at 0.316.
    rim->GetTransform().SetLocalPosition({0, 0, 0.3f});
    rim->GetTransform().SetLocalScale({1.18f, 1.18f, 0.2f});
    auto* renderer = rim->AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->SetSharedMaterial(ItemOutlineMaterial());
    return rim;
}

}  // namespace content::meshes
