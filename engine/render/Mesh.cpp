/*
 * Keeps what is derived from a mesh's arrays, its bounds, normals and version, in step with them,
 * and joins, checks and identifies meshes. The id says which mesh it is and the version says which
 * state of it, so a backend can tell a changed mesh from a different one. Code that edits the
 * public arrays directly calls RecalculateNormals if it needs new normals and then MarkModified;
 * Append does its own bounds and version update. The destructor hands the id to the backend for
 * release.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/Backend.h"

namespace engine {

namespace {
// Atomic, so meshes built on several threads still get distinct ids. Counting starts at 1, so 0 is
// not given to a mesh.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

// Grows the existing box. A default Bounds is the point at the origin, which would stay inside, so
// seed the box with a first point as RecalculateBounds does.
void Bounds::Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

Bounds Bounds::Transformed(const Mat4& m) const {
    // Arvo's method: the new box from the matrix's columns, no corner loop.
    Vec3 c = Vec3(m * Vec4(Center(), 1.0f));
    Vec3 e = (max - min) * 0.5f;
    Vec3 ne(0);
    // Absolute values make each axis add its full reach. A quarter turn about z carries half sizes
    // (1, 2, 3) to (2, 1, 3).
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) ne[row] += std::fabs(m[col][row]) * e[col];
    return {c - ne, c + ne};
}

// Weights {2, 1, 1, 0} become {0.5, 0.25, 0.25, 0}. With nothing positive to scale, the vertex
// follows the bone in slot 0 entirely, which also avoids dividing by zero.
void BoneWeight::Normalize() {
    float sum = 0;
    for (float& w : weight) {
        if (!(w > 0)) w = 0;  // negatives and NaN count as nothing
        sum += w;
    }
    if (sum <= 0) {
        weight = {1, 0, 0, 0};
        return;
    }
    for (float& w : weight) w /= sum;
}

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(NextMeshId()) {}

// The version is left out and starts at 1 again, as the new id has no earlier state. There is no
// implicit move, so moving a mesh copies it too and no two meshes release the same id.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors),
      indices(o.indices), boneWeights(o.boneWeights), bindPoses(o.bindPoses),
      blendShapes(o.blendShapes), id_(NextMeshId()), bounds_(o.bounds_) {}

Mesh::~Mesh() { render_detail::QueueMeshRelease(id_); }

// The id stays, since this is still the same mesh to a backend; the raised version is what
// announces the new arrays.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    colors = o.colors;
    indices = o.indices;
    boneWeights = o.boneWeights;
    bindPoses = o.bindPoses;
    blendShapes = o.blendShapes;
    bounds_ = o.bounds_;
    ++version_;
    return *this;
}

// With duplicate names the first shape wins.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

// Leaves the version alone; an empty mesh gets the zero box at the origin.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    bounds_ = {vertices[0], vertices[0]};
    for (const Vec3& v : vertices) bounds_.Encapsulate(v);
    // A blend shape may push vertices outside the rest pose; culling must not clip them.
    for (const BlendShape& s : blendShapes)
        for (size_t i = 0; i < s.deltaVertices.size() && i < vertices.size(); ++i)
            bounds_.Encapsulate(vertices[i] + s.deltaVertices[i]);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Triangles with an index out of range are skipped, and one or two leftover indices at the
        // end are ignored by the loop condition.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise seen from outside: (b - a) x (c - a) points out.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        float len = glm::length(n);
        // Vertices without a usable triangle have a sum near zero and get a fixed direction
        // instead of a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 0, -1);
    }
}

void Mesh::Append(const Mesh& other, const Mat4& m) {
    // Taken before anything is added: the old vertex count pads the optional arrays and offsets
    // the new indices.
    const size_t base = vertices.size();
    const size_t add = other.vertices.size();
    const bool withNormals = !normals.empty() || !other.normals.empty();
    const bool withUv = !uv.empty() || !other.uv.empty();
    const bool withColors = !colors.empty() || !other.colors.empty();
    // If just one mesh has an array, the other's vertices get defaults, so entries still line up
    // with vertices.
    if (withNormals) normals.resize(base, Vec3(0, 0, -1));
    if (withUv) uv.resize(base, Vec2(0));
    if (withColors) colors.resize(base, Color::White());

    // Normals go through the inverse transpose so that scaled parts keep their shading.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (size_t i = 0; i < add; ++i) {
        vertices.push_back(Vec3(m * Vec4(other.vertices[i], 1.0f)));
        if (withNormals) {
            Vec3 n = i < other.normals.size() ? glm::normalize(nm * other.normals[i]) : Vec3(0, 0, -1);
            normals.push_back(n);
        }
        if (withUv) uv.push_back(i < other.uv.size() ? other.uv[i] : Vec2(0));
        if (withColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color::White());
    }
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        uint32_t a = other.indices[t], b = other.indices[t + 1], c = other.indices[t + 2];
        // A mirroring matrix turns the winding over; swap to keep the front outside.
        if (mirrored) std::swap(b, c);
        // With 8 vertices already here, the other mesh's index 2 becomes 10.
        indices.push_back(static_cast<uint32_t>(base) + a);
        indices.push_back(static_cast<uint32_t>(base) + b);
        indices.push_back(static_cast<uint32_t>(base) + c);
    }
    RecalculateBounds();
    ++version_;
}

// Reports the first problem found and changes nothing.
std::string Mesh::Validate() const {
    const size_t n = vertices.size();
    auto count = [&](size_t have, const char* what) -> std::string {
        // An absent array is fine; a partly filled one is not.
        if (have == 0 || have == n) return {};
        return std::to_string(have) + " " + what + " for " + std::to_string(n) + " vertices";
    };
    for (const std::string& e : {count(normals.size(), "normals"), count(uv.size(), "uv"),
                                 count(colors.size(), "colors"),
                                 count(boneWeights.size(), "bone weights")})
        if (!e.empty()) return e;
    if (indices.size() % 3 != 0)
        return std::to_string(indices.size()) + " indices do not make whole triangles";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "index " + std::to_string(indices[i]) + " outside " + std::to_string(n) + " vertices";
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite point";
    // Slots with no weight are not checked, so their bone index may be anything.
    for (const BoneWeight& w : boneWeights)
        for (int k = 0; k < 4; ++k)
            if (w.weight[static_cast<size_t>(k)] > 0 &&
                (w.index[static_cast<size_t>(k)] < 0 ||
                 static_cast<size_t>(w.index[static_cast<size_t>(k)]) >= bindPoses.size()))
                return "bone " + std::to_string(w.index[static_cast<size_t>(k)]) + " outside " +
                       std::to_string(bindPoses.size()) + " bind poses";
    for (const BlendShape& s : blendShapes) {
        if (s.deltaVertices.size() != n)
            return "blend shape \"" + s.name + "\" has " + std::to_string(s.deltaVertices.size()) +
                   " offsets for " + std::to_string(n) + " vertices";
        if (!s.deltaNormals.empty() && s.deltaNormals.size() != n)
            return "blend shape \"" + s.name + "\" has " + std::to_string(s.deltaNormals.size()) +
                   " normal offsets for " + std::to_string(n) + " vertices";
    }
    return {};
}

// Normals are not recomputed here.
void Mesh::MarkModified() {
    RecalculateBounds();
    ++version_;
}

}  // namespace engine
