#include "content/meshes/Blocks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Palette.h"
#include "content/meshes/Sprites.h"

namespace content::meshes {

using engine::Color;
using engine::Material;
using engine::MaterialPtr;
using engine::MeshPtr;

namespace {

constexpr float kHalf = 0.45f;
// Everything on a block's face sits just in front of it.
constexpr float kFace = -kHalf;

// Rounding steps per edge: the big level is smooth, the small one a chamfer whose shared
// normals still shade it round.
int Segments(int detail) { return detail <= 0 ? 2 : 1; }

// Blocks turn only about z, so their backs never face the camera: no level has one.
const bool kFaces[6] = {true, true, true, true, true, false};

void FlatPolygon(MeshBuilder& b, const std::vector<Vec2>& poly, float z, const Color& c);

void Arrow(MeshBuilder& b, float angleDeg, const Color& c, bool raised) {
    // A triangle pointing outwards from the middle of the face.
    const float a = glm::radians(angleDeg);
    const Vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    const Vec2 tip = dir * 0.36f;
    const Vec2 base = dir * 0.22f;
    std::vector<Vec2> tri = {tip, base - side * 0.10f, base + side * 0.10f};
    if (raised) b.Extrude(tri, kFace - 0.035f, kFace + 0.02f, 0.012f, 1, c, false);
    else FlatPolygon(b, tri, kFace - 0.004f, c);
}

// Diagonal stripes clipped to a square: the parts of the square with a <= x + y < b.
std::vector<Vec2> StripePiece(float half, float a, float bnd) {
    std::vector<Vec2> poly = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    auto clip = [](const std::vector<Vec2>& in, float k, float sign) {
        // Keeps points with sign * (x + y - k) >= 0.
        std::vector<Vec2> out;
        for (size_t i = 0; i < in.size(); ++i) {
            const Vec2 p = in[i], q = in[(i + 1) % in.size()];
            const float dp = sign * (p.x + p.y - k), dq = sign * (q.x + q.y - k);
            if (dp >= 0) out.push_back(p);
            if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        return out;
    };
    poly = clip(poly, a, 1);
    if (poly.size() < 3) return {};
    poly = clip(poly, bnd, -1);
    return poly.size() < 3 ? std::vector<Vec2>{} : poly;
}

void FlatPolygon(MeshBuilder& b, const std::vector<Vec2>& poly, float z, const Color& c) {
    if (poly.size() < 3) return;
    std::vector<uint32_t> v;
    for (const Vec2& p : poly) v.push_back(b.Vertex(Vec3(p, z), Vec3(0, 0, -1), p * 0.5f + 0.5f, c));
    for (size_t i = 1; i + 1 < v.size(); ++i) b.Triangle(v[0], v[i], v[i + 1]);
}

void Snowflake(MeshBuilder& b, const Color& c, bool raised) {
    for (int arm = 0; arm < 6; ++arm) {
        const float a = glm::radians(90.0f + 60.0f * static_cast<float>(arm));
        const Vec2 d(std::cos(a), std::sin(a)), s(-d.y, d.x);
        auto bar = [&](Vec2 from, Vec2 to, float w) {
            const Vec2 dir = glm::normalize(to - from), n(-dir.y, dir.x);
            std::vector<Vec2> q = {from - n * w, to - n * w, to + n * w, from + n * w};
            if (raised) b.Extrude(q, kFace - 0.03f, kFace + 0.01f, 0.008f, 1, c, false);
            else FlatPolygon(b, q, kFace - 0.004f - 0.001f * static_cast<float>(arm), c);
        };
        bar(Vec2(0), d * 0.33f, 0.028f);
        // Two twigs on each arm.
        const Vec2 m = d * 0.2f;
        bar(m, m + (d + s) * 0.085f, 0.02f);
        bar(m, m + (d - s) * 0.085f, 0.02f);
    }
}

MeshPtr Build(BlockKind kind, int detail) {
    if (detail >= 2) {
        // Too small for a model: the block's picture on its face.
        auto quad = QuadMesh("Block Sprite", kHalf, kHalf, kFace, Color::White(), BlockSpriteRect(kind));
        quad->name = std::string("Block Sprite ").append(std::to_string(static_cast<int>(kind)));
        return quad;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    const int seg = Segments(detail);
    const Color white = Color::White();
    switch (kind) {
        case BlockKind::Matching:
            mesh->name = "Block Matching";
            if (detail == 0) b.RoundedBox(Vec3(0), Vec3(kHalf), 0.17f, seg, white, kFaces);
            else b.BevelBox(Vec3(kHalf), 0.17f, white);
            break;
        case BlockKind::Moving: {
            mesh->name = "Block Moving";
            if (detail == 0) b.RoundedBox(Vec3(0), Vec3(kHalf), 0.12f, seg, white, kFaces);
            else b.BevelBox(Vec3(kHalf), 0.12f, white);
            const Color arrow{0.50f, 0.31f, 0.17f, 1};
            for (int i = 0; i < 4; ++i) Arrow(b, 90.0f * static_cast<float>(i), arrow, detail == 0);
            if (detail == 0) {
                // A small stud in the middle, the handle the finger takes.
                b.Sphere(Vec3(0, 0, kFace + 0.02f), 0.075f, 16, 8, arrow);
            }
            break;
        }
        case BlockKind::Death: {
            mesh->name = "Block Death";
            if (detail == 0) b.RoundedBox(Vec3(0), Vec3(kHalf), 0.1f, seg, {0.26f, 0.23f, 0.32f, 1}, kFaces);
            else b.BevelBox(Vec3(kHalf), 0.1f, {0.26f, 0.23f, 0.32f, 1});
            // A recessed panel of red and black stripes on the face.
            const float half = 0.31f;
            const Color red{1.0f, 0.24f, 0.22f, 1}, dark{0.13f, 0.11f, 0.16f, 1};
            const float step = 0.155f;
            int i = 0;
            for (float a = -2 * half - step; a < 2 * half + step; a += step, ++i)
                FlatPolygon(b, StripePiece(half, a, a + step), kFace - 0.004f, (i % 2) ? red : dark);
            break;
        }
        case BlockKind::Freeze: {
            mesh->name = "Block Freeze";
            if (detail == 0) b.RoundedBox(Vec3(0), Vec3(kHalf), 0.06f, 1, white, kFaces);
            else b.BevelBox(Vec3(kHalf), 0.06f, white);
            Snowflake(b, Color{1.25f, 1.3f, 1.35f, 1}, detail == 0);
            break;
        }
    }
    mesh->name.append(1, ' ').append(std::to_string(detail));
    // The back half of the rounded sides faces away from the camera; the GPU would cull it.
    KeepFacingCamera(*mesh, 0.2f);
    Finish(*mesh);
    return mesh;
}

}  // namespace

MeshPtr BlockMesh(BlockKind kind, int detail) {
    static std::array<std::array<MeshPtr, kBlockDetailLevels>, 4> cache;
    detail = std::clamp(detail, 0, kBlockDetailLevels - 1);
    MeshPtr& slot = cache[static_cast<size_t>(kind)][static_cast<size_t>(detail)];
    if (!slot) slot = Build(kind, detail);
    return slot;
}

std::vector<engine::MeshLod> BlockLods(BlockKind kind) {
    return {{BlockMesh(kind, 1), 200.0f, nullptr, nullptr}, {BlockMesh(kind, 2), 36.0f, BlockSprites(), SpriteMaterial()}};
}

MeshPtr CellMarkerMesh() {
    // A flat tile just behind a block's back: a picture does it in two triangles.
    static const MeshPtr mesh = QuadMesh("Cell Marker", 0.48f, 0.48f, 0.47f);
    return mesh;
}

void SetUpBlockRenderer(engine::MeshRenderer& r, BlockKind kind, MaterialPtr material) {
    r.mesh = BlockMesh(kind, 0);
    r.lods = BlockLods(kind);
    r.SetSharedMaterial(material ? std::move(material) : BlockMaterial(kind));
}

}  // namespace content::meshes
