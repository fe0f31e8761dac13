/*
 * Models the board's items from spheres, tubes, revolved profiles and extrusions, and caches every
 * kind at four detail levels. ItemMesh picks the builder for a kind, lets it fill an empty mesh,
 * finishes the result and stores it. Levels 0 to 2 are models with fewer and fewer steps, level 3
 * a flat dot. ItemLods hands the smaller levels to a renderer, and the name and colour tables are
 * indexed by the kind's value.
 */
#include "content/meshes/Items.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Palette.h"
#include "content/meshes/Sprites.h"

namespace content::meshes {

namespace {

using engine::Mat4;

// Steps around a curve at a detail level: the full count for big items, about half for the
// ones sitting in blocks.
int N(int full, int d) { return std::max(3, d == 0 ? full : d == 1 ? full / 2 : full / 3); }

// Items in blocks turn only about the camera's axis: their backs are never seen.
constexpr float kPi = 3.14159265358979f;

// These compose right to left: T * R * S sizes a part about its own origin, then turns it, then
// moves it into place.
Mat4 T(float x, float y, float z) { return glm::translate(Mat4(1.0f), Vec3(x, y, z)); }
Mat4 S(float x, float y, float z) { return glm::scale(Mat4(1.0f), Vec3(x, y, z)); }
Mat4 R(float degrees, const Vec3& axis) { return glm::rotate(Mat4(1.0f), glm::radians(degrees), axis); }

void Star(Mesh& m, int d) {
    MeshBuilder b(m);
    b.Extrude(StarOutline(5, 0.44f, 0.2f), -0.1f, 0.08f, 0.05f, d == 0 ? 3 : 1, {1.0f, 0.80f, 0.16f, 1});
}

void Heart(Mesh& m, int d) {
    MeshBuilder b(m);
    // The outline is asked for 40, 20 or 13 steps at levels 0, 1 and 2; the bevel drops from three
    // steps to one past level 0.
    b.Extrude(HeartOutline(0.82f, N(40, d)), -0.1f, 0.08f, 0.06f, d == 0 ? 3 : 1, {0.98f, 0.22f, 0.44f, 1});
}

void Gem(Mesh& m, int d) {
    // A cut gem seen from the side: table, crown and pointed pavilion, eight facets around,
    // turned so that its table faces up and a facet faces the camera.
    (void)d;
    Mesh g("gem");
    MeshBuilder b(g);
    const std::vector<Vec2> profile = {{0.0f, -0.42f}, {0.40f, 0.05f}, {0.40f, 0.11f}, {0.24f, 0.32f}, {0.0f, 0.32f}};
    // Eight sides take 45 degrees each, so turning by half of that brings a flat side to the front
    // rather than an edge.
    b.Revolve(profile, 8, {0.30f, 0.86f, 1.0f, 1}, R(22.5f, Vec3(0, 1, 0)));
    Facet(g);
    m.Append(g);
}

void Apple(Mesh& m, int d) {
    MeshBuilder b(m);
    // The body's top is at 0.30 (0.34 - 0.04), so the stem, which starts at 0.25, is rooted inside
    // it.
    b.Sphere(Vec3(0), 1.0f, N(20, d), N(12, d), {0.52f, 0.84f, 0.22f, 1}, T(0, -0.04f, 0) * S(0.38f, 0.34f, 0.36f));
    b.Tube({{0, 0.25f, 0}, {0.02f, 0.36f, 0}, {0.07f, 0.44f, 0}}, {0.035f, 0.03f, 0.025f}, N(8, d),
           {0.45f, 0.28f, 0.14f, 1});
    b.Sphere(Vec3(0), 1.0f, N(10, d), N(6, d), {0.24f, 0.62f, 0.18f, 1},
             T(0.15f, 0.36f, -0.02f) * R(-35.0f, Vec3(0, 0, 1)) * S(0.14f, 0.06f, 0.03f));
}

void Donut(Mesh& m, int d) {
    MeshBuilder b(m);
    // Turns a ring to face the camera. The dough's front is then at z -0.14 and the icing's at
    // -0.1565 (0.135 * 0.9 + 0.035), while the icing's back stays hidden inside the dough.
    const Mat4 face = R(90.0f, Vec3(1, 0, 0));
    b.Torus(0.25f, 0.14f, N(22, d), N(10, d), {0.90f, 0.64f, 0.36f, 1}, face);
    // Icing: a second, slightly fuller ring pushed towards the camera.
    b.Torus(0.25f, 0.135f, N(22, d), N(10, d), {1.0f, 0.55f, 0.78f, 1}, T(0, 0, -0.035f) * face * S(1.0f, 0.9f, 1.0f));
    const Color sprinkles[4] = {{1, 1, 1, 1}, {0.3f, 0.7f, 1.0f, 1}, {1.0f, 0.9f, 0.2f, 1}, {0.5f, 0.9f, 0.4f, 1}};
    const int count = d == 0 ? 10 : 6;
    for (int i = 0; i < count; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / count + 0.3f;
        // The radius cycles through 0.19, 0.25 and 0.31, so the sprinkles scatter across the ring
        // instead of following one circle.
        const float r = 0.25f + ((i % 3) - 1) * 0.06f;
        b.Sphere(Vec3(0), 1.0f, N(6, d), 3, sprinkles[i % 4],
                 T(r * std::cos(a), r * std::sin(a), -0.17f) * R(glm::degrees(a) + 60.0f * i, Vec3(0, 0, 1)) *
                     S(0.035f, 0.014f, 0.014f));
    }
}

void Crown(Mesh& m, int d) {
    MeshBuilder b(m);
    const Color gold{1.0f, 0.74f, 0.18f, 1};
    // The band: a flattened ring seen from the front.
    b.Revolve({{0.30f, -0.30f}, {0.35f, -0.30f}, {0.36f, -0.16f}, {0.35f, 0.0f}, {0.30f, 0.0f}}, N(24, d), gold,
              S(1.0f, 1.0f, 0.45f));
    // Five points rising from the band, with a ball on each.
    for (int i = 0; i < 5; ++i) {
        const float x = -0.32f + 0.16f * static_cast<float>(i);
        const float h = (i == 2) ? 0.34f : (i == 1 || i == 3) ? 0.27f : 0.22f;
        // Points stand 0.16 apart and are 0.15 wide, which leaves a narrow gap; their feet reach
        // 0.02 below the band's top so that no slit shows.
        std::vector<Vec2> spike = {{x - 0.075f, -0.02f}, {x, h}, {x + 0.075f, -0.02f}};
        b.Extrude(spike, -0.16f, -0.06f, 0.015f, 1, gold);
        b.Sphere(Vec3(x, h + 0.035f, -0.11f), 0.05f, N(10, d), N(6, d), {0.95f, 0.25f, 0.35f, 1});
    }
    b.Sphere(Vec3(0, -0.15f, -0.17f), 0.065f, N(10, d), N(6, d), {0.25f, 0.55f, 1.0f, 1});
}

void Mushroom(Mesh& m, int d) {
    MeshBuilder b(m);
    // Cap: half an ellipsoid with a flat underside; stem: a short rounded column.
    std::vector<Vec2> cap;
    const int steps = N(10, d);
    for (int k = 0; k <= steps; ++k) {
        const float a = kPi / 2 * static_cast<float>(k) / steps;
        cap.emplace_back(0.42f * std::cos(a), 0.30f * std::sin(a));
    }
    cap.front() = Vec2(0.42f, 0.0f);
    // The profile runs from the axis along the underside, then over the rim to the top. Revolve
    // lifts the cap by 0.02, which the spots below have to subtract again.
    std::vector<Vec2> profile = {{0.0f, -0.02f}, {0.36f, -0.02f}};
    profile.insert(profile.end(), cap.begin(), cap.end());
    b.Revolve(profile, N(24, d), {0.93f, 0.22f, 0.18f, 1}, T(0, 0.02f, 0));
    b.Revolve({{0.0f, -0.40f}, {0.16f, -0.40f}, {0.18f, -0.34f}, {0.15f, -0.12f}, {0.13f, 0.0f}, {0.0f, 0.0f}}, N(14, d),
              {0.98f, 0.94f, 0.86f, 1});
    const Vec2 spots[5] = {{0.0f, 0.2f}, {-0.22f, 0.12f}, {0.22f, 0.12f}, {-0.11f, 0.04f}, {0.13f, 0.03f}};
    for (const Vec2& s : spots) {
        // On the cap's front, where z follows the ellipsoid.
        const float u = s.x / 0.42f, v = (s.y - 0.02f) / 0.30f;
        // For the spot at (0, 0.2), v is 0.6 and z is -0.42 * 0.8 = -0.336. The max keeps the root
        // real should a spot be moved outside the cap's outline.
        const float z = -0.42f * std::sqrt(std::max(0.0f, 1 - u * u - v * v));
        b.Sphere(Vec3(0), 1.0f, N(8, d), N(4, d), {1, 1, 1, 1}, T(s.x, s.y, z) * S(0.065f, 0.055f, 0.025f));
    }
}

void Cherry(Mesh& m, int d) {
    MeshBuilder b(m);
    const Color red{0.82f, 0.06f, 0.16f, 1}, stem{0.36f, 0.58f, 0.18f, 1};
    b.Sphere(Vec3(-0.17f, -0.18f, 0), 0.19f, N(18, d), N(10, d), red);
    b.Sphere(Vec3(0.17f, -0.2f, -0.03f), 0.19f, N(18, d), N(10, d), red);
    // Both stems begin 0.03 below the tops of their berries, so they look attached, and end at one
    // shared point.
    b.Tube({{-0.17f, -0.02f, 0}, {-0.12f, 0.15f, 0}, {0.0f, 0.36f, 0}}, {0.022f}, N(6, d), stem);
    b.Tube({{0.17f, -0.04f, -0.03f}, {0.12f, 0.15f, -0.01f}, {0.0f, 0.36f, 0}}, {0.022f}, N(6, d), stem);
    b.Sphere(Vec3(0), 1.0f, N(10, d), N(6, d), stem, T(0.12f, 0.38f, 0) * R(20.0f, Vec3(0, 0, 1)) * S(0.14f, 0.055f, 0.03f));
}

}  // namespace

// Hands out the cache's own pointer, so changing the mesh changes every item drawn with it. A kind
// outside the table gives null; a detail outside 0 to 3 is clamped.
engine::MeshPtr ItemMesh(ItemKind kind, int detail) {
    static std::array<std::array<engine::MeshPtr, 4>, kItemKinds> cache;
    const size_t i = static_cast<size_t>(kind);
    if (i >= cache.size()) return nullptr;
    detail = std::clamp(detail, 0, 3);
    engine::MeshPtr& slot = cache[i][static_cast<size_t>(detail)];
    if (slot) return slot;
    if (detail == 3) {
        // A coloured dot: what an item is at a few pixels.
        slot = QuadMesh("Item Dot", 0.34f, 0.34f, -0.1f, ItemColor(kind));
        slot->name = std::string("Item Dot ").append(ItemName(kind));
        return slot;
    }
    auto m = std::make_shared<Mesh>(std::string("Item ").append(ItemName(kind)).append(" ").append(std::to_string(detail)));
    switch (kind) {
        case ItemKind::Star: Star(*m, detail); break;
        case ItemKind::Heart: Heart(*m, detail); break;
        case ItemKind::Gem: Gem(*m, detail); break;
        case ItemKind::Apple: Apple(*m, detail); break;
        case ItemKind::Donut: Donut(*m, detail); break;
        case ItemKind::Crown: Crown(*m, detail); break;
        case ItemKind::Mushroom: Mushroom(*m, detail); break;
        case ItemKind::Cherry: Cherry(*m, detail); break;
    }
    // The smaller levels sit in blocks and never show their backs, so those triangles go; level 0
    // stays whole.
    if (detail >= 1) KeepFacingCamera(*m, 0.2f);
    Finish(*m);
    slot = m;
    return m;
}

std::vector<engine::MeshLod> ItemLods(ItemKind kind) {
    // Each size is an upper bound: at 130 pixels level 1 is drawn, at 50 level 2, at 20 the dot.
    // Level 0 is not listed, as it is for anything larger.
    return {{ItemMesh(kind, 1), 160.0f, nullptr, nullptr},
            {ItemMesh(kind, 2), 100.0f, nullptr, nullptr},
            {ItemMesh(kind, 3), 24.0f, DotSprite(), SpriteMaterial()},
            // Below a few pixels an item is noise on its block: not drawn.
            {nullptr, 12.0f, nullptr, nullptr}};
}

const char* ItemName(ItemKind kind) {
    static const char* names[kItemKinds] = {"Star", "Heart", "Gem", "Apple", "Donut", "Crown", "Mushroom", "Cherry"};
    const size_t i = static_cast<size_t>(kind);
    return i < kItemKinds ? names[i] : "Unknown";
}

// Each entry repeats the main colour of its model (the donut's is the icing, the mushroom's the
// cap), so the switch to the dot keeps the hue. Change both together.
engine::Color ItemColor(ItemKind kind) {
    static const engine::Color colors[kItemKinds] = {
        {1.0f, 0.80f, 0.16f, 1}, {0.98f, 0.22f, 0.44f, 1}, {0.30f, 0.86f, 1.0f, 1}, {0.52f, 0.84f, 0.22f, 1},
        {1.0f, 0.55f, 0.78f, 1}, {1.0f, 0.74f, 0.18f, 1}, {0.93f, 0.22f, 0.18f, 1}, {0.82f, 0.06f, 0.16f, 1}};
    const size_t i = static_cast<size_t>(kind);
    return i < kItemKinds ? colors[i] : engine::Color::White();
}

}  // namespace content::meshes
