#pragma once
// Small tools for building the board's meshes in code: rounded boxes, extruded outlines with a
// bevel, surfaces of revolution, tubes along a path, all with vertex colours, front faces wound
// clockwise seen from outside (the renderer's convention).
#include <vector>

#include "engine/render/Mesh.h"

namespace content::meshes {

using engine::Color;
using engine::Mat4;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : m_(mesh) {}

    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c);
    // Clockwise seen from the side the normals face.
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // A box of half-extents `half` with edges rounded by `radius`, `segments` steps per rounded
    // edge (1 gives a chamfer). Faces marked false in `faces` (-x, +x, -y, +y, -z, +z) are left
    // out, for parts never seen from there.
    void RoundedBox(const Vec3& center, const Vec3& half, float radius, int segments, const Color& color,
                    const bool faces[6] = nullptr);

    // A cheap stand-in for a rounded box seen from the front (-z): a flat face, one bevel ring
    // whose normals turn from the face to the sides (so it shades round), and the side walls;
    // no back. 28 vertices.
    void BevelBox(const Vec3& half, float bevel, const Color& color);

    // A flat outline (clockwise seen from -z, in the xy plane) extruded from z = front to
    // z = back, its front rim rounded by `bevel` in `bevelSteps` steps. The back is left open
    // when `closeBack` is false.
    void Extrude(const std::vector<Vec2>& outline, float front, float back, float bevel, int bevelSteps,
                 const Color& color, bool closeBack = true);

    // Revolves a profile (x = radius, y = height, bottom to top) around the y axis.
    void Revolve(const std::vector<Vec2>& profile, int slices, const Color& color, const Mat4& m = Mat4(1.0f));

    // A sphere (an ellipsoid through `m`).
    void Sphere(const Vec3& center, float radius, int slices, int stacks, const Color& color,
                const Mat4& m = Mat4(1.0f));

    // A closed torus in the xz plane.
    void Torus(float major, float minor, int majorSlices, int minorSlices, const Color& color,
               const Mat4& m = Mat4(1.0f));

    // A tube of varying radius along a polyline.
    void Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, int sides, const Color& color);

private:
    Mesh& m_;
};

// Unshares every triangle and gives it its face normal: cut-gem facets.
void Facet(Mesh& mesh);

// Drops the triangles that face away from a camera on the -z side (face normal z above
// `maxZ`) and the vertices only they used: for parts that never turn their back to it.
void KeepFacingCamera(Mesh& mesh, float maxZ = 0.15f);

// Builders finish with this: bounds, and a check that the arrays agree.
void Finish(Mesh& mesh);

// A star, heart or other outline as points, clockwise seen from -z.
std::vector<Vec2> StarOutline(int points, float outer, float inner, float rotationDegrees = 90);
std::vector<Vec2> HeartOutline(float size, int steps);
std::vector<Vec2> RoundedRectOutline(float halfWidth, float halfHeight, float radius, int steps);

}  // namespace content::meshes
