/*
 * Builds triangle meshes out of simple solids, tubes and extruded outlines, all appended to one
 * mesh so that several shapes can share it. The shape methods add points through Vertex, which
 * hands back indices, and join them through Triangle or Quad, where the vertex normals settle the
 * winding; a wrong normal therefore also turns a face inside out. The outline functions at the end
 * make closed 2D loops that Extrude can take. Facet and KeepFacingCamera rework a whole mesh once
 * its shapes are in, and Finish comes last, when the mesh holds everything it needs. Throughout,
 * -z is the side towards the viewer.
 */
#include "content/meshes/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/Log.h"

namespace content::meshes {

namespace {
constexpr float kPi = 3.14159265358979f;

// Vectors of length 1e-9 or less give the fallback, so that collapsed edges and zero-area
// triangles yield a usable normal instead of a division by zero.
Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback) {
    float l = glm::length(v);
    return l > 1e-9f ? v / l : fallback;
}
}  // namespace

// Keeps the four arrays the same length, so one index serves them all. Nothing is merged: points
// at the same place stay separate vertices, which lets them carry different normals. Bone weights
// are not filled here; a skinned mesh adds one per vertex itself, as Bind does in Link.cpp.
uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c) {
    m_.vertices.push_back(p);
    m_.normals.push_back(n);
    m_.uv.push_back(uv);
    m_.colors.push_back(c);
    return static_cast<uint32_t>(m_.vertices.size() - 1);
}

// The three vertices must already be in the mesh with their normals, since both are read here.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    // Every vertex normal here points out, so the normals decide the winding: the geometric
    // normal (b - a) x (c - a) must agree with them.
    const Vec3 geo = glm::cross(m_.vertices[b] - m_.vertices[a], m_.vertices[c] - m_.vertices[a]);
    const Vec3 out = m_.normals[a] + m_.normals[b] + m_.normals[c];
    // Swapping two corners reverses the winding. A result of exactly zero, as from a triangle
    // without area, leaves the order as given and the triangle is still added.
    if (glm::dot(geo, out) < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
}

// The corners must follow each other around the edge, in either direction, as each half is wound
// by its normals. The split runs from a to c.
void MeshBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// Each wanted face is a grid of points on the flat box, pulled in onto the rounded surface. Faces
// own their vertices, but neighbours meet at 45 degrees with equal positions and normals, so no
// seam shows in the shading. A null `faces` builds all six; otherwise the order is -x, +x, -y, +y,
// -z, +z.
void MeshBuilder::RoundedBox(const Vec3& center, const Vec3& half, float radius, int segments, const Color& color,
                             const bool faces[6]) {
    // A radius above the smallest half size would make the core negative and turn the clamp range
    // below upside down.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = std::max(1, segments);
    const Vec3 core = half - Vec3(radius);
    // Samples along one axis of a face: the rounded strips get equal steps of angle (up to the
    // 45 degrees this face owns of each edge), the middle is one flat span.
    auto samples = [&](float h, float c) {
        // For c = 0.8, radius 0.2 and 2 segments the samples are -1, -0.883, -0.8, 0.8, 0.883 and
        // 1: the tangent turns equal angles into these uneven steps on the flat face.
        std::vector<float> s;
        for (int k = 0; k <= segments; ++k)
            s.push_back(-c - radius * std::tan(glm::radians(45.0f) * static_cast<float>(segments - k) / segments));
        for (int k = 0; k <= segments; ++k) {
            float v = c + radius * std::tan(glm::radians(45.0f) * static_cast<float>(k) / segments);
            // Without a flat span (c = 0) both halves meet at zero; the repeated sample is
            // dropped, or the grid would get a row of empty cells.
            if (k == 0 && std::fabs(v - s.back()) < 1e-6f) continue;
            s.push_back(v);
        }
        (void)h;
        return s;
    };
    for (int f = 0; f < 6; ++f) {
        if (faces && !faces[f]) continue;
        const int axis = f / 2;
        const float sign = (f % 2) ? 1.0f : -1.0f;
        // The other two axes follow in cyclic order, so a face on y (axis 1) has u along z and v
        // along x.
        const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        const std::vector<float> us = samples(half[ua], core[ua]);
        const std::vector<float> vs = samples(half[va], core[va]);
        const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
        for (float v : vs)
            for (float u : us) {
                Vec3 p(0);
                p[axis] = sign * half[axis];
                p[ua] = u;
                p[va] = v;
                // The nearest point of the inner core. The surface lies `radius` away from it, so
                // the direction from it to p is the normal: straight out over the flat part,
                // tilted over the strips and corners. With radius 0 the two points coincide and
                // the face's own normal steps in.
                const Vec3 inner = glm::clamp(p, -core, core);
                Vec3 faceN(0);
                faceN[axis] = sign;
                const Vec3 n = SafeNormalize(p - inner, faceN);
                const Vec3 pos = inner + n * radius;
                const Vec2 uv(u / (2 * half[ua]) + 0.5f, v / (2 * half[va]) + 0.5f);
                Vertex(center + pos, n, uv, color);
            }
        const uint32_t nu = static_cast<uint32_t>(us.size());
        for (uint32_t j = 0; j + 1 < vs.size(); ++j)
            for (uint32_t i = 0; i + 1 < nu; ++i) {
                // The grid is stored row by row, nu vertices to a row. With nu = 6, cell i = 1, j
                // = 2 starts at base + 13.
                uint32_t a = base + j * nu + i;
                Quad(a, a + 1, a + nu + 1, a + nu);
            }
    }
}

// A cheap box around the origin with its +z side left open: a front rectangle, a sloped band
// around it and straight walls, 28 vertices and 42 triangles in all. The band shares its vertices
// with the front and has sideways normals at its outer edge, so shading runs smoothly across it
// and the slope looks round.
void MeshBuilder::BevelBox(const Vec3& half, float bevel, const Color& color) {
    bevel = std::clamp(bevel, 0.0f, std::min({half.x, half.y, half.z}));
    const float ix = half.x - bevel, iy = half.y - bevel;
    const float front = -half.z, rim = -half.z + bevel, back = half.z;
    const float d = bevel * 0.70710678f;
    // Corners counter-clockwise from the lower right; at each, the end of one side, the
    // corner's middle and the start of the next side.
    const Vec2 corner[4] = {{ix, -iy}, {ix, iy}, {-ix, iy}, {-ix, -iy}};
    const Vec2 before[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const Vec2 after[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<uint32_t> inner, outer, backRing;
    for (int k = 0; k < 4; ++k)
        inner.push_back(Vertex(Vec3(corner[k], front), Vec3(0, 0, -1), Vec2(0.5f), color));
    for (int k = 0; k < 4; ++k) {
        // The factor d * 1.41421356 comes back to `bevel`, so the middle point is as far from the
        // corner as the other two and all three lie on a quarter circle.
        const Vec2 mid = glm::normalize(before[k] + after[k]);
        const Vec2 pts[3] = {corner[k] + before[k] * bevel, corner[k] + mid * (d * 1.41421356f),
                             corner[k] + after[k] * bevel};
        const Vec2 nrm[3] = {before[k], mid, after[k]};
        for (int j = 0; j < 3; ++j) {
            outer.push_back(Vertex(Vec3(pts[j], rim), Vec3(nrm[j], 0), Vec2(0.5f), color));
            backRing.push_back(Vertex(Vec3(pts[j], back), Vec3(nrm[j], 0), Vec2(0.5f), color));
        }
    }
    Quad(inner[0], inner[1], inner[2], inner[3]);
    // Corner k owns outer vertices 3k to 3k + 2, named a, c and b in that order. Two triangles fan
    // around the corner, then a quad spans the side up to the next corner's first vertex, wrapping
    // from corner 3 to 0.
    for (int k = 0; k < 4; ++k) {
        const uint32_t a = outer[static_cast<size_t>(k * 3)], c = outer[static_cast<size_t>(k * 3 + 1)],
                       b = outer[static_cast<size_t>(k * 3 + 2)];
        const uint32_t nextA = outer[static_cast<size_t>(((k + 1) % 4) * 3)];
        Triangle(inner[static_cast<size_t>(k)], a, c);
        Triangle(inner[static_cast<size_t>(k)], c, b);
        Quad(inner[static_cast<size_t>(k)], b, nextA, inner[static_cast<size_t>((k + 1) % 4)]);
    }
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t j = (i + 1) % outer.size();
        Quad(outer[i], outer[j], backRing[j], backRing[i]);
    }
}

// Turns a closed outline into a solid between the planes z = front and z = back, with a rounded
// bevel on the front edge. The last point joins the first by itself and must not be repeated.
// Fewer than three points add nothing. The back stays open unless `closeBack` is set.
void MeshBuilder::Extrude(const std::vector<Vec2>& outline, float front, float back, float bevel, int bevelSteps,
                          const Color& color, bool closeBack) {
    const size_t n = outline.size();
    if (n < 3) return;
    bevelSteps = std::max(1, bevelSteps);
    // Edge normals in the plane (outwards for a clockwise outline seen from -z).
    Vec2 centroid(0);
    for (const Vec2& p : outline) centroid += p;
    centroid /= static_cast<float>(n);
    std::vector<Vec2> edgeN(n), vertN(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = outline[(i + 1) % n] - outline[i];
        // A repeated point gives an edge without length; its normal stays zero and the
        // neighbouring edge alone then decides the vertex normal.
        Vec2 en = glm::length(d) > 1e-9f ? glm::normalize(Vec2(d.y, -d.x)) : Vec2(0);
        // Keep the normals pointing away from the middle, whichever way the outline runs.
        Vec2 mid = (outline[i] + outline[(i + 1) % n]) * 0.5f;
        if (glm::dot(en, mid - centroid) < 0) en = -en;
        edgeN[i] = en;
    }
    std::vector<bool> smooth(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = edgeN[(i + n - 1) % n], b = edgeN[i];
        Vec2 s = a + b;
        // When two edges fold straight back on each other their normals cancel out, so the second
        // one is used.
        vertN[i] = glm::length(s) > 1e-6f ? glm::normalize(s) : b;
        // Edges that turn by less than 35 degrees are shaded as one curve, so a finely stepped
        // circle looks round while the corners of a square stay creased.
        smooth[i] = glm::dot(a, b) > std::cos(glm::radians(35.0f));
    }
    // The inset of each ring: along the vertex normal, lengthened at corners so edges move by
    // the inset (capped so sharp points do not shoot out).
    auto inset = [&](size_t i, float d) {
        // c is the cosine of half the turn. At a square corner it is 0.707, so the point moves
        // 1.41 d and both edges move in by d. The lower limit of 0.35 keeps the move below about
        // 2.86 d.
        float c = std::max(0.35f, glm::dot(vertN[i], edgeN[i]));
        return outline[i] - vertN[i] * (d / c);
    };
    // Ring k = 0 is the front face's edge (phi 90 degrees: on the front plane, inset by the
    // bevel), ring bevelSteps the start of the straight wall (phi 0).
    auto ringPoint = [&](size_t i, int k, Vec3& pos, float& phi) {
        // With bevel 0.1 and two steps, phi runs 90, 45, 0: the inset goes 0.1, 0.029, 0 while the
        // depth behind the front goes 0, 0.029, 0.1, a quarter circle.
        phi = glm::radians(90.0f) * (1.0f - static_cast<float>(k) / bevelSteps);
        pos = Vec3(inset(i, bevel * (1.0f - std::cos(phi))), front + bevel * (1.0f - std::sin(phi)));
    };
    // Front cap: a fan over the ring-0 outline (outlines are star-shaped around their middle).
    {
        const uint32_t c = Vertex(Vec3(centroid, front), Vec3(0, 0, -1), Vec2(0.5f), color);
        std::vector<uint32_t> ring(n);
        for (size_t i = 0; i < n; ++i) {
            Vec3 p;
            float phi;
            ringPoint(i, 0, p, phi);
            ring[i] = Vertex(p, Vec3(0, 0, -1), Vec2(p.x, p.y) * 0.5f + 0.5f, color);
        }
        for (size_t i = 0; i < n; ++i) Triangle(c, ring[i], ring[(i + 1) % n]);
    }
    // Bevel rings and the wall, one strip per edge so that sharp corners stay sharp.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        std::vector<uint32_t> a, b;
        // One row more than the bevel has rings: the last is the back end of the wall, on the
        // outline itself with phi 0, so the wall is flat along z.
        for (int k = 0; k <= bevelSteps + 1; ++k) {
            Vec3 pa, pb;
            float phi;
            if (k <= bevelSteps) {
                ringPoint(i, k, pa, phi);
                ringPoint(j, k, pb, phi);
            } else {
                phi = 0;
                pa = Vec3(outline[i], back);
                pb = Vec3(outline[j], back);
            }
            // A smooth corner takes the shared vertex normal, so the strips on both sides match. A
            // sharp one takes the normal of edge i at both ends, since this strip belongs to edge
            // i.
            const Vec2 na2 = smooth[i] ? vertN[i] : edgeN[i];
            const Vec2 nb2 = smooth[j] ? vertN[j] : edgeN[i];
            const Vec3 na = SafeNormalize(Vec3(na2 * std::cos(phi), -std::sin(phi)), Vec3(0, 0, -1));
            const Vec3 nb = SafeNormalize(Vec3(nb2 * std::cos(phi), -std::sin(phi)), Vec3(0, 0, -1));
            a.push_back(Vertex(pa, na, Vec2(0), color));
            b.push_back(Vertex(pb, nb, Vec2(1, 0), color));
        }
        for (size_t k = 0; k + 1 < a.size(); ++k) Quad(a[k], b[k], b[k + 1], a[k + 1]);
    }
    // The back has no bevel, so its ring is the full outline. It needs its own vertices because
    // the wall's normals there point sideways.
    if (closeBack) {
        const uint32_t c = Vertex(Vec3(centroid, back), Vec3(0, 0, 1), Vec2(0.5f), color);
        std::vector<uint32_t> ring(n);
        for (size_t i = 0; i < n; ++i) ring[i] = Vertex(Vec3(outline[i], back), Vec3(0, 0, 1), Vec2(0.5f), color);
        for (size_t i = 0; i < n; ++i) Triangle(c, ring[i], ring[(i + 1) % n]);
    }
}

// Spins a profile of (radius, height) points around the y axis, then places it with `m`. The
// profile has to run upwards along the outside: its normal is (t.y, -t.x), so (1, 0) to (1, 1)
// gives +x, outwards, while the reverse order gives normals and faces turned inwards. `m` must be
// invertible. Fewer than two points add nothing.
void MeshBuilder::Revolve(const std::vector<Vec2>& profile, int slices, const Color& color, const Mat4& m) {
    const size_t n = profile.size();
    if (n < 2) return;
    slices = std::max(3, slices);
    // The inverse transpose keeps normals at right angles to the surface when `m` scales unevenly.
    // Since the winding follows the normals, a mirroring `m` works as well.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    // Slice `slices` repeats slice 0 at the same place, so that u can reach 1 there instead of
    // jumping back to 0 within one strip.
    for (int s = 0; s <= slices; ++s) {
        const float th = 2 * kPi * static_cast<float>(s) / slices;
        const float c = std::cos(th), sn = std::sin(th);
        for (size_t k = 0; k < n; ++k) {
            // The slope at a point is taken from its two neighbours, and at the ends from the one
            // there is, so normals are smooth along the whole profile; a hard edge needs separate
            // calls.
            const Vec2 prev = profile[k == 0 ? 0 : k - 1], next = profile[k + 1 < n ? k + 1 : n - 1];
            const Vec2 t = next - prev;
            Vec2 n2 = glm::length(t) > 1e-9f ? glm::normalize(Vec2(t.y, -t.x)) : Vec2(1, 0);
            const Vec3 p(profile[k].x * c, profile[k].y, profile[k].x * sn);
            const Vec3 nn(n2.x * c, n2.y, n2.x * sn);
            Vertex(Vec3(m * engine::Vec4(p, 1)), SafeNormalize(nm * nn, Vec3(0, 1, 0)),
                   Vec2(static_cast<float>(s) / slices, static_cast<float>(k) / (n - 1)), color);
        }
    }
    const uint32_t rows = static_cast<uint32_t>(n);
    for (int s = 0; s < slices; ++s)
        for (uint32_t k = 0; k + 1 < rows; ++k) {
            uint32_t a = base + static_cast<uint32_t>(s) * rows + k;
            Quad(a, a + 1, a + rows + 1, a + rows);
        }
}

// A grid of slices around y by stacks from the bottom pole to the top: 8 by 4 gives 45 vertices
// and 64 triangles. At the poles a whole row falls on one point, so one triangle of each quad
// there has practically no area. `m` also acts on `center`, not just on the shape around it.
void MeshBuilder::Sphere(const Vec3& center, float radius, int slices, int stacks, const Color& color, const Mat4& m) {
    slices = std::max(3, slices);
    stacks = std::max(2, stacks);
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    for (int s = 0; s <= slices; ++s) {
        const float th = 2 * kPi * static_cast<float>(s) / slices;
        for (int k = 0; k <= stacks; ++k) {
            const float a = -kPi / 2 + kPi * static_cast<float>(k) / stacks;
            const Vec3 d(std::cos(a) * std::cos(th), std::sin(a), std::cos(a) * std::sin(th));
            Vertex(Vec3(m * engine::Vec4(center + d * radius, 1)), SafeNormalize(nm * d, d),
                   Vec2(static_cast<float>(s) / slices, static_cast<float>(k) / stacks), color);
        }
    }
    const uint32_t rows = static_cast<uint32_t>(stacks + 1);
    for (int s = 0; s < slices; ++s)
        for (uint32_t k = 0; k + 1 < rows; ++k) {
            uint32_t a = base + static_cast<uint32_t>(s) * rows + k;
            Quad(a, a + 1, a + rows + 1, a + rows);
        }
}

// The ring lies in the xz plane around the y axis. `major` reaches to the middle of the tube and
// `minor` is the tube's own radius, so the outside measures major + minor from the centre. Both
// directions repeat their first row at the end for the texture seam.
void MeshBuilder::Torus(float major, float minor, int majorSlices, int minorSlices, const Color& color, const Mat4& m) {
    majorSlices = std::max(3, majorSlices);
    minorSlices = std::max(3, minorSlices);
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    for (int i = 0; i <= majorSlices; ++i) {
        const float u = 2 * kPi * static_cast<float>(i) / majorSlices;
        for (int j = 0; j <= minorSlices; ++j) {
            const float v = 2 * kPi * static_cast<float>(j) / minorSlices;
            const Vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
            const Vec3 p = Vec3(major * std::cos(u), 0, major * std::sin(u)) + n * minor;
            Vertex(Vec3(m * engine::Vec4(p, 1)), SafeNormalize(nm * n, Vec3(0, 1, 0)),
                   Vec2(static_cast<float>(i) / majorSlices, static_cast<float>(j) / minorSlices), color);
        }
    }
    const uint32_t rows = static_cast<uint32_t>(minorSlices + 1);
    for (int i = 0; i < majorSlices; ++i)
        for (int j = 0; j < minorSlices; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i) * rows + static_cast<uint32_t>(j);
            Quad(a, a + 1, a + rows + 1, a + rows);
        }
}

// Sweeps a ring of `sides` points along the path, leaving both ends open. The link's cord, with
// ten points and three sides, takes 40 vertices and 54 triangles, as each ring repeats its first
// point for the seam. A path of fewer than two points adds nothing.
void MeshBuilder::Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, int sides, const Color& color) {
    const size_t n = path.size();
    if (n < 2) return;
    sides = std::max(3, sides);
    Vec3 t0 = SafeNormalize(path[1] - path[0], Vec3(1, 0, 0));
    // The helper axis must not be near parallel to the path, or the cross product would shrink
    // towards zero; a steep start along y therefore uses x.
    Vec3 ref = std::fabs(t0.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 nrm = glm::normalize(glm::cross(t0, ref));
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    for (size_t k = 0; k < n; ++k) {
        // Inner rings stand across the line between their two neighbours, which halves the bend at
        // a corner. If those neighbours coincide, the first segment's direction is used.
        const Vec3 t = SafeNormalize(path[std::min(k + 1, n - 1)] - path[k == 0 ? 0 : k - 1], t0);
        // Parallel transport keeps the rings from twisting.
        nrm = SafeNormalize(nrm - t * glm::dot(nrm, t), nrm);
        const Vec3 bin = glm::cross(t, nrm);
        // A short list is stretched with its last value, so a single radius serves the whole path;
        // an empty one gives 0.05.
        const float r = k < radii.size() ? radii[k] : (radii.empty() ? 0.05f : radii.back());
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / sides;
            const Vec3 d = nrm * std::cos(a) + bin * std::sin(a);
            Vertex(path[k] + d * r, d, Vec2(static_cast<float>(s) / sides, static_cast<float>(k) / (n - 1)), color);
        }
    }
    const uint32_t rows = static_cast<uint32_t>(sides + 1);
    for (uint32_t k = 0; k + 1 < n; ++k)
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            uint32_t a = base + k * rows + s;
            Quad(a, a + 1, a + rows + 1, a + rows);
        }
}

// Gives flat shading: each triangle gets three vertices of its own with the triangle's normal, so
// the vertex count becomes the index count. The normal comes from the winding that Triangle set.
// The mesh is replaced by one with just the name, vertices, normals, uvs, colours and indices, so
// bone weights, bind poses and blend shapes must be added afterwards.
void Facet(Mesh& mesh) {
    Mesh flat(mesh.name);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t idx[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vec3 n = SafeNormalize(glm::cross(mesh.vertices[idx[1]] - mesh.vertices[idx[0]],
                                                mesh.vertices[idx[2]] - mesh.vertices[idx[0]]),
                                     Vec3(0, 0, -1));
        for (uint32_t i : idx) {
            flat.vertices.push_back(mesh.vertices[i]);
            flat.normals.push_back(n);
            flat.uv.push_back(i < mesh.uv.size() ? mesh.uv[i] : Vec2(0));
            flat.colors.push_back(i < mesh.colors.size() ? mesh.colors[i] : Color::White());
            flat.indices.push_back(static_cast<uint32_t>(flat.vertices.size() - 1));
        }
    }
    mesh = flat;
}

// Removes triangles turned away from the camera at -z, by their geometric normal. A maxZ of 0
// keeps those facing it or edge-on; 0.3 also keeps those turned up to about 17 degrees past
// edge-on. As in Facet, bone weights, bind poses and blend shapes do not carry over.
void KeepFacingCamera(Mesh& mesh, float maxZ) {
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[t]];
        const Vec3 n = glm::cross(mesh.vertices[mesh.indices[t + 1]] - a, mesh.vertices[mesh.indices[t + 2]] - a);
        const float len = glm::length(n);
        // Triangles with practically no area have no direction to test and are kept.
        if (len > 1e-12f && n.z / len > maxZ) continue;
        kept.insert(kept.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    }
    // Renumber the vertices still in use, in their old order.
    std::vector<int64_t> remap(mesh.vertices.size(), -1);
    // Marks the vertices in use; the loop below replaces the mark with the new index. Signed
    // 64-bit entries leave room for -1 beside every 32-bit index.
    for (uint32_t i : kept) remap[i] = 0;
    Mesh out(mesh.name);
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        if (remap[v] < 0) continue;
        remap[v] = static_cast<int64_t>(out.vertices.size());
        out.vertices.push_back(mesh.vertices[v]);
        if (v < mesh.normals.size()) out.normals.push_back(mesh.normals[v]);
        if (v < mesh.uv.size()) out.uv.push_back(mesh.uv[v]);
        if (v < mesh.colors.size()) out.colors.push_back(mesh.colors[v]);
    }
    for (uint32_t i : kept) out.indices.push_back(static_cast<uint32_t>(remap[i]));
    mesh = out;
}

// Call it after the last change to the mesh, as Link.cpp does once weights, blend shapes and bind
// poses are in, so that the check sees the final arrays. A problem is logged under the mesh's name
// and the caller carries on with the mesh as it is.
void Finish(Mesh& mesh) {
    mesh.MarkModified();
    const std::string problem = mesh.Validate();
    if (!problem.empty()) engine::log::Error("mesh \"" + mesh.name + "\": " + problem);
}

// Tips at `outer` and notches at `inner` take turns, so five points give ten vertices 36 degrees
// apart. The first is a tip at the given rotation; 90 puts it straight up.
std::vector<Vec2> StarOutline(int points, float outer, float inner, float rotationDegrees) {
    std::vector<Vec2> out;
    points = std::max(3, points);
    for (int i = 0; i < points * 2; ++i) {
        // Clockwise seen from -z (the viewer): angles decrease.
        const float a = glm::radians(rotationDegrees) - kPi * static_cast<float>(i) / points;
        const float r = (i % 2) ? inner : outer;
        out.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return out;
}

std::vector<Vec2> HeartOutline(float size, int steps) {
    std::vector<Vec2> out;
    steps = std::max(12, steps);
    for (int i = 0; i < steps; ++i) {
        // The classic heart curve, walked clockwise; scaled to fit `size` across.
        const float t = -2 * kPi * static_cast<float>(i) / steps;
        // The exponent is a whole number, so std::pow accepts negative sines and keeps their sign,
        // giving the left and right halves.
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve is 32 wide, so dividing by 34 makes the heart about 0.94 of `size` across. Its
        // height runs from -17 to about 11.9; adding 2.5 centres it on zero.
        out.emplace_back(x / 34.0f * size, (y + 2.5f) / 34.0f * size);
    }
    return out;
}

// Each corner is a quarter circle of steps + 1 points, so 4 steps give 20 points; the straight
// sides are the gaps between one corner's last point and the next one's first. The radius is
// capped at the shorter half side. With radius 0 each corner repeats the same point.
std::vector<Vec2> RoundedRectOutline(float hw, float hh, float radius, int steps) {
    std::vector<Vec2> out;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    steps = std::max(1, steps);
    const Vec2 corners[4] = {{hw - radius, hh - radius}, {hw - radius, -hh + radius},
                             {-hw + radius, -hh + radius}, {-hw + radius, hh - radius}};
    // Clockwise seen from -z: top right, bottom right, bottom left, top left.
    const float start[4] = {90, 0, -90, -180};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= steps; ++k) {
            const float a = glm::radians(start[c] - 90.0f * static_cast<float>(k) / steps);
            out.push_back(corners[c] + Vec2(std::cos(a), std::sin(a)) * radius);
        }
    return out;
}

}  // namespace content::meshes
