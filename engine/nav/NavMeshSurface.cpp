/*
 * Collects the box colliders of the loaded scenes as triangles in world space and has NavWorld
 * build the mesh from them. AddBox marks a face as walkable or merely blocking, and the filters on
 * layer and visibility run before it. NavWorld is given this surface as the mesh's owner, by which
 * OnDisable later clears it. If nothing is found or the build fails, the old mesh is dropped as
 * well and the surface counts zero polygons.
 */
#include "engine/nav/NavMeshSurface.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/internal/NavWorld.h"
#include "engine/physics3d/Collider.h"

namespace engine {

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A box collider's six faces as twelve triangles; a face's top side is walkable ground of
// `area` when it faces up no steeper than the agents may climb, every other face only blocks.
void AddBox(const BoxCollider& box, int area, float minUp, nav_detail::BuildInput& in) {
    // Read from right to left: a unit cube is sized, moved to the collider's centre, then placed
    // by its object.
    const Mat4 m = box.Object().GetTransform().LocalToWorld() * glm::translate(Mat4(1.0f), box.Center()) *
                   glm::scale(Mat4(1.0f), box.Size());
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        // The bits of `i` choose the side on x, y and z: corner 5 is (0.5, -0.5, 0.5). The face
        // table below relies on this numbering.
        const Vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        c[static_cast<size_t>(i)] = Vec3(m * Vec4(local, 1.0f));
        // One such corner would spoil the bounds of the whole mesh, so the box is left out before
        // anything is added.
        if (!Finite(c[static_cast<size_t>(i)])) return;
    }
    // Corner indices of each face, and the face's outward normal in the box's own frame.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    static const Vec3 kNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // Normals need the inverse transpose to stay at right angles to their faces under uneven
    // scaling.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // Taken before the corners are added, so that the indices point at this box's eight vertices
    // and not at an earlier one's.
    const int base = static_cast<int>(in.vertices.size() / 3);
    for (const Vec3& p : c) in.vertices.insert(in.vertices.end(), {p.x, p.y, p.z});
    for (int f = 0; f < 6; ++f) {
        const Vec3 n = normalMatrix * kNormals[f];
        const float len = glm::length(n);
        // The y part of a unit normal is the cosine of the slope: with 45 degrees a face needs at
        // least about 0.71. A length that is zero or not a number leaves the face blocking.
        const bool up = len > 0 && n.y / len >= minUp;
        const int* q = kFaces[f];
        for (int t = 0; t < 2; ++t) {
            // Splits the face along its diagonal into corners 0, 1, 2 and 0, 2, 3.
            in.triangles.insert(in.triangles.end(), {base + q[0], base + q[1 + t], base + q[2 + t]});
            in.areas.push_back(up ? area : -1);
        }
    }
}

}  // namespace

void NavMeshSurface::BuildNavMesh() {
    NavMeshBuildSettings settings;
    settings.agentTypeID = agentTypeID;
    const float minUp = std::cos(glm::radians(settings.agentSlope));
    nav_detail::BuildInput input;
    std::vector<BoxCollider*> boxes;
    for (const auto& scene : World::Get().Scenes())
        for (SceneObject* root : scene->Roots()) {
            boxes.clear();
            root->GetComponentsInChildren(boxes);
            for (BoxCollider* box : boxes) {
                const int layer = box->Object().Layer();
                if (!box->Enabled() || !box->Object().IsActiveInHierarchy()) continue;
                // The range is checked first, since a shift by 32 or more is undefined.
                if (layer < 0 || layer >= 32 || !(static_cast<unsigned>(layerMask) & (1u << layer))) continue;
                AddBox(*box, defaultArea, minUp, input);
            }
        }
    std::string warning, error;
    const std::string who = "NavMeshSurface on \"" + Object().Name() + "\"";
    nav_detail::NavWorld& world = nav_detail::NavWorld::Get();
    if (input.triangles.empty()) {
        world.Clear();
        polygons_ = 0;
        log::Warning(who + ": no colliders on the layers of its mask; the navigation mesh is empty");
        return;
    }
    polygons_ = world.Build(input, settings, warning, error, this);
    if (!warning.empty()) log::Warning(who + ": " + warning);
    // A failed build returns before NavWorld tells the obstacles that their holes are gone; the
    // Clear here does that.
    if (polygons_ < 0) {
        polygons_ = 0;
        world.Clear();
        log::Warning(who + ": " + error + "; the navigation mesh is empty");
    }
}

}  // namespace engine

namespace engine {

void NavMeshSurface::OnDisable() { nav_detail::NavWorld::Get().ClearOwnedBy(this); }

}  // namespace engine
