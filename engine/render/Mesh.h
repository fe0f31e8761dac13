#pragma once
// Triangle meshes as the game's content code builds them: positions, normals, texture
// coordinates, vertex colours, and for skinned meshes bone weights, bind poses and blend shapes.
// A mesh is plain data shared by the renderers that draw it; after changing its arrays call
// MarkModified() so that backends upload it again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace engine {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    void Encapsulate(const Vec3& p);
    // The box around this one carried through an affine matrix.
    Bounds Transformed(const Mat4& m) const;
};

// Up to four bones per vertex; weights sum to 1 (Normalize fixes sums that do not).
struct BoneWeight {
    std::array<int, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
    void Normalize();
};

// A named set of per-vertex offsets, applied with a weight of 0 to 100.
struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaVertices;
    std::vector<Vec3> deltaNormals;  // may be empty
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;     // empty, or one per vertex
    std::vector<Vec2> uv;          // empty, or one per vertex
    std::vector<Color> colors;     // empty (white), or one per vertex
    std::vector<uint32_t> indices; // triangles; front faces wind clockwise seen from outside
    std::vector<BoneWeight> boneWeights;  // empty, or one per vertex
    std::vector<Mat4> bindPoses;          // one per bone: mesh space to bone space at bind time
    std::vector<BlendShape> blendShapes;

    Mesh();
    explicit Mesh(std::string meshName);
    // Copies get their own identity (a backend never confuses them with the original).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    size_t VertexCount() const { return vertices.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    int BlendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // Index of the blend shape of that name, or -1.
    int GetBlendShapeIndex(const std::string& shapeName) const;
    bool IsSkinned() const { return !boneWeights.empty() && !bindPoses.empty(); }

    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: area-weighted face normals summed at shared vertices.
    void RecalculateNormals();

    // Appends another mesh's triangles, carried through `m` (colours, uv and normals follow if
    // either mesh has them). Bone data is not merged.
    void Append(const Mesh& other, const Mat4& m = Mat4(1.0f));

    // Empty when the arrays agree with each other, otherwise what is wrong ("3 normals for 8
    // vertices", "index 12 outside 8 vertices", …).
    std::string Validate() const;

    // Bumps the version so backends upload the arrays again; also recomputes the bounds.
    void MarkModified();
    uint64_t Id() const { return id_; }
    uint32_t Version() const { return version_; }

private:
    uint64_t id_;
    uint32_t version_ = 1;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
