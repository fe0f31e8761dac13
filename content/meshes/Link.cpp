#include "content/meshes/Link.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Palette.h"
#include "content/meshes/Sprites.h"
#include "engine/core/World.h"

namespace content::meshes {

namespace {

constexpr float kCord = 0.034f;
constexpr float kBead = 0.085f;
// The dark edge of the cord and the beads: how much wider than they are, and its colour.
constexpr float kEdge = 1.9f;
constexpr float kBeadEdge = 1.28f;
const Color kEdgeColor{0.16f, 0.13f, 0.2f, 1};

float BoneX(int i) { return static_cast<float>(i) / static_cast<float>(kLinkBones - 1); }

// Gives the vertices added since `from` to one bone, or blends them between the two bones
// nearest their x.
void Bind(engine::Mesh& m, size_t from, int bone) {
    for (size_t i = from; i < m.vertices.size(); ++i) {
        engine::BoneWeight w;
        if (bone >= 0) {
            w.index = {bone, 0, 0, 0};
            w.weight = {1, 0, 0, 0};
        } else {
            const float t = std::clamp(m.vertices[i].x, 0.0f, 1.0f) * static_cast<float>(kLinkBones - 1);
            const int b0 = std::min(static_cast<int>(t), kLinkBones - 2);
            const float f = t - static_cast<float>(b0);
            w.index = {b0, b0 + 1, 0, 0};
            w.weight = {1 - f, f, 0, 0};
        }
        m.boneWeights.push_back(w);
    }
}

}  // namespace

void AddBindPoses(engine::Mesh& m) {
    // Bone i sits at (x_i, 0, 0) with the mesh's own axes.
    for (int i = 0; i < kLinkBones; ++i)
        m.bindPoses.push_back(glm::inverse(glm::translate(engine::Mat4(1.0f), Vec3(BoneX(i), 0, 0))));
}

engine::MeshPtr LinkMesh() {
    static const engine::MeshPtr mesh = [] {
        auto m = std::make_shared<engine::Mesh>("Link");
        MeshBuilder b(*m);
        const Color cord{0.96f, 0.83f, 0.45f, 1};
        const Color bead{1.0f, 1.0f, 1.0f, 1};

        // The cord: a thin tube along x with a ring at every bone; skinning between two bones
        // is linear, so a straight link needs no more.
        std::vector<Vec3> path;
        for (int i = 0; i < kLinkBones; ++i) path.emplace_back(BoneX(i), 0, 0);
        const size_t cordStart = m->vertices.size();
        b.Tube(path, {kCord}, 3, cord);
        const size_t cordEnd = m->vertices.size();
        Bind(*m, cordStart, -1);

        // The beads: domed discs facing the camera (+y in the link's frame), one on each bone.
        // Seen from the front, their normals shade them like balls for a tenth of the triangles.
        std::vector<std::pair<size_t, size_t>> beads;
        for (int i = 0; i < kLinkBones; ++i) {
            const size_t start = m->vertices.size();
            const float r = (i == 0 || i == kLinkBones - 1) ? kBead * 1.2f : kBead;
            const Vec3 c(BoneX(i), 0, 0);
            const uint32_t top = b.Vertex(c + Vec3(0, r * 0.8f, 0), Vec3(0, 1, 0), Vec2(0.5f), bead);
            std::vector<uint32_t> rim;
            const int sides = 8;
            for (int k = 0; k < sides; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / sides;
                const Vec3 d(std::cos(a), 0, std::sin(a));
                rim.push_back(b.Vertex(c + d * r, glm::normalize(d + Vec3(0, 0.25f, 0)), Vec2(0.5f), bead));
            }
            for (int k = 0; k < sides; ++k) b.Triangle(top, rim[static_cast<size_t>(k)], rim[static_cast<size_t>((k + 1) % sides)]);
            Bind(*m, start, i);
            beads.emplace_back(start, m->vertices.size());
        }

        // A dark edge behind the cord and around each bead, flat and facing the camera: where
        // links cross, the one in front is told from the one behind by its edge.
        const Vec3 up(0, 1, 0);
        const size_t edgeStart = m->vertices.size();
        {
            const float y = -kCord * 1.1f, w = kCord * kEdge;
            const uint32_t a = b.Vertex({BoneX(0), y, -w}, up, Vec2(0.5f), kEdgeColor);
            const uint32_t c = b.Vertex({BoneX(0), y, w}, up, Vec2(0.5f), kEdgeColor);
            const uint32_t d = b.Vertex({BoneX(kLinkBones - 1), y, w}, up, Vec2(0.5f), kEdgeColor);
            const uint32_t e = b.Vertex({BoneX(kLinkBones - 1), y, -w}, up, Vec2(0.5f), kEdgeColor);
            b.Quad(a, c, d, e);
        }
        const size_t edgeEnd = m->vertices.size();
        Bind(*m, edgeStart, -1);
        std::vector<std::pair<size_t, size_t>> rims;
        for (int i = 0; i < kLinkBones; ++i) {
            const size_t start = m->vertices.size();
            const float r = ((i == 0 || i == kLinkBones - 1) ? kBead * 1.2f : kBead) * kBeadEdge;
            const Vec3 c(BoneX(i), -0.004f, 0);
            const uint32_t centre = b.Vertex(c, up, Vec2(0.5f), kEdgeColor);
            std::vector<uint32_t> rim;
            const int sides = 8;
            for (int k = 0; k < sides; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / sides;
                rim.push_back(b.Vertex(c + Vec3(std::cos(a), 0, std::sin(a)) * r, up, Vec2(0.5f), kEdgeColor));
            }
            for (int k = 0; k < sides; ++k) b.Triangle(centre, rim[static_cast<size_t>(k)], rim[static_cast<size_t>((k + 1) % sides)]);
            Bind(*m, start, i);
            rims.emplace_back(start, m->vertices.size());
        }

        // Strain: the cord thins to 55%, beads shrink to 72%, flatter along the link; their
        // edges with them.
        engine::BlendShape strain;
        strain.name = kLinkStrainShape;
        strain.deltaVertices.assign(m->vertices.size(), Vec3(0));
        for (size_t i = cordStart; i < cordEnd; ++i) {
            const Vec3 p = m->vertices[i];
            strain.deltaVertices[i] = Vec3(0, p.y, p.z) * -0.45f;
        }
        for (size_t i = edgeStart; i < edgeEnd; ++i) strain.deltaVertices[i] = Vec3(0, 0, m->vertices[i].z * -0.45f);
        for (int k = 0; k < kLinkBones; ++k)
            for (size_t i = rims[static_cast<size_t>(k)].first; i < rims[static_cast<size_t>(k)].second; ++i) {
                const Vec3 d = m->vertices[i] - Vec3(BoneX(k), m->vertices[i].y, 0);
                strain.deltaVertices[i] = Vec3(d.x * -0.45f, 0, d.z * -0.2f);
            }
        for (int k = 0; k < kLinkBones; ++k) {
            const Vec3 c(BoneX(k), 0, 0);
            for (size_t i = beads[static_cast<size_t>(k)].first; i < beads[static_cast<size_t>(k)].second; ++i) {
                const Vec3 d = m->vertices[i] - c;
                strain.deltaVertices[i] = Vec3(d.x * -0.45f, d.y * -0.28f, d.z * -0.2f);
            }
        }
        m->blendShapes.push_back(strain);
        AddBindPoses(*m);
        Finish(*m);
        return m;
    }();
    return mesh;
}

engine::MeshPtr LinkRibbonMesh() {
    static const engine::MeshPtr mesh = [] {
        // Two triangles from the first bone to the last, facing the camera; the picture of the
        // string of beads does the rest.
        auto m = std::make_shared<engine::Mesh>("Link Ribbon");
        MeshBuilder b(*m);
        const float w = kBead * 1.1f;
        const Vec3 n(0, 1, 0);
        const uint32_t a = b.Vertex({0, 0, -w}, n, {0, 0}, Color::White());
        const uint32_t c = b.Vertex({0, 0, w}, n, {0, 1}, Color::White());
        const uint32_t d = b.Vertex({1, 0, w}, n, {1, 1}, Color::White());
        const uint32_t e = b.Vertex({1, 0, -w}, n, {1, 0}, Color::White());
        b.Quad(a, c, d, e);
        for (const Vec3& v : m->vertices) {
            engine::BoneWeight bw;
            bw.index = {v.x < 0.5f ? 0 : kLinkBones - 1, 0, 0, 0};
            m->boneWeights.push_back(bw);
        }
        AddBindPoses(*m);
        Finish(*m);
        return m;
    }();
    return mesh;
}

engine::MeshPtr LinkFlatMesh() {
    static const engine::MeshPtr mesh = [] {
        // The same beads and cord as flat pictures facing the camera: the beads' picture holds
        // their shading. A quarter of the vertices of the modelled link.
        auto m = std::make_shared<engine::Mesh>("Link Flat");
        MeshBuilder b(*m);
        const Vec3 n(0, 1, 0);
        const Color cord{0.96f, 0.83f, 0.45f, 1};
        // The cord samples the middle of the bead picture: plain white, tinted gold. Links are
        // laid straight between their blocks, so one strip from the first bone to the last draws
        // the same cord as a strip bent at every bone, for a ninth of the triangles.
        const uint32_t a = b.Vertex({BoneX(0), 0, -kCord}, n, {0.5f, 0.5f}, cord);
        const uint32_t c = b.Vertex({BoneX(0), 0, kCord}, n, {0.5f, 0.5f}, cord);
        const uint32_t d = b.Vertex({BoneX(kLinkBones - 1), 0, kCord}, n, {0.5f, 0.5f}, cord);
        const uint32_t e = b.Vertex({BoneX(kLinkBones - 1), 0, -kCord}, n, {0.5f, 0.5f}, cord);
        b.Quad(a, c, d, e);
        const size_t cordEnd = m->vertices.size();
        Bind(*m, 0, -1);
        std::vector<std::pair<size_t, size_t>> beads;
        for (int i = 0; i < kLinkBones; ++i) {
            const size_t start = m->vertices.size();
            const float r = (i == 0 || i == kLinkBones - 1) ? kBead * 1.2f : kBead;
            const float x = BoneX(i), y = 0.01f;
            const uint32_t a = b.Vertex({x - r, y, -r}, n, {0, 0}, Color::White());
            const uint32_t c = b.Vertex({x - r, y, r}, n, {0, 1}, Color::White());
            const uint32_t d = b.Vertex({x + r, y, r}, n, {1, 1}, Color::White());
            const uint32_t e = b.Vertex({x + r, y, -r}, n, {1, 0}, Color::White());
            b.Quad(a, c, d, e);
            Bind(*m, start, i);
            beads.emplace_back(start, m->vertices.size());
        }
        // A dark edge under the cord and around each bead: where links cross, the one in front
        // is told from the one behind by its edge, whatever their colours.
        const size_t edgeStart = m->vertices.size();
        {
            const float y = -0.004f, w = kCord * kEdge;
            const uint32_t a = b.Vertex({BoneX(0), y, -w}, n, {0.5f, 0.5f}, kEdgeColor);
            const uint32_t c = b.Vertex({BoneX(0), y, w}, n, {0.5f, 0.5f}, kEdgeColor);
            const uint32_t d = b.Vertex({BoneX(kLinkBones - 1), y, w}, n, {0.5f, 0.5f}, kEdgeColor);
            const uint32_t e = b.Vertex({BoneX(kLinkBones - 1), y, -w}, n, {0.5f, 0.5f}, kEdgeColor);
            b.Quad(a, c, d, e);
        }
        const size_t edgeEnd = m->vertices.size();
        Bind(*m, edgeStart, -1);
        std::vector<std::pair<size_t, size_t>> rims;
        for (int i = 0; i < kLinkBones; ++i) {
            const size_t start = m->vertices.size();
            const float r = ((i == 0 || i == kLinkBones - 1) ? kBead * 1.2f : kBead) * kBeadEdge;
            const float x = BoneX(i), y = 0.005f;
            const uint32_t a = b.Vertex({x - r, y, -r}, n, {0, 0}, kEdgeColor);
            const uint32_t c = b.Vertex({x - r, y, r}, n, {0, 1}, kEdgeColor);
            const uint32_t d = b.Vertex({x + r, y, r}, n, {1, 1}, kEdgeColor);
            const uint32_t e = b.Vertex({x + r, y, -r}, n, {1, 0}, kEdgeColor);
            b.Quad(a, c, d, e);
            Bind(*m, start, i);
            rims.emplace_back(start, m->vertices.size());
        }
        engine::BlendShape strain;
        strain.name = kLinkStrainShape;
        strain.deltaVertices.assign(m->vertices.size(), Vec3(0));
        for (size_t i = 0; i < cordEnd; ++i) strain.deltaVertices[i] = Vec3(0, 0, m->vertices[i].z * -0.45f);
        for (size_t i = edgeStart; i < edgeEnd; ++i) strain.deltaVertices[i] = Vec3(0, 0, m->vertices[i].z * -0.45f);
        for (int k = 0; k < kLinkBones; ++k)
            for (size_t i = rims[static_cast<size_t>(k)].first; i < rims[static_cast<size_t>(k)].second; ++i) {
                const Vec3 d = m->vertices[i] - Vec3(BoneX(k), m->vertices[i].y, 0);
                strain.deltaVertices[i] = Vec3(d.x * -0.35f, 0, d.z * -0.2f);
            }
        for (int k = 0; k < kLinkBones; ++k)
            for (size_t i = beads[static_cast<size_t>(k)].first; i < beads[static_cast<size_t>(k)].second; ++i) {
                const Vec3 d = m->vertices[i] - Vec3(BoneX(k), m->vertices[i].y, 0);
                strain.deltaVertices[i] = Vec3(d.x * -0.35f, 0, d.z * -0.2f);
            }
        m->blendShapes.push_back(strain);
        AddBindPoses(*m);
        Finish(*m);
        return m;
    }();
    return mesh;
}

std::vector<engine::MeshLod> LinkLods() {
    return {{LinkFlatMesh(), 480.0f, DotSprite(), SpriteMaterial()},
            {LinkRibbonMesh(), 70.0f, BeadStringSprite(), SpriteMaterial()}};
}

std::vector<engine::Ref<engine::SceneObject>> BuildLinkVisual(engine::SceneObject& root) {
    std::vector<engine::Ref<engine::SceneObject>> bones;
    for (int i = 0; i < kLinkBones; ++i) {
        engine::SceneObject* bone = engine::World::Get().Create(std::string("Bone ").append(std::to_string(i)), &root.GetTransform());
        bone->GetTransform().SetLocalPosition(Vec3(BoneX(i), 0, 0));
        bones.emplace_back(bone);
    }
    auto* r = root.AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = LinkMesh();
    r->lods = LinkLods();
    r->bones = bones;
    r->SetSharedMaterial(LinkMaterial());
    return bones;
}

}  // namespace content::meshes
