#pragma once
// Builds the navigation mesh from the enabled 3D colliders of shown objects on the layers of
// `layerMask`: their tops, where not too steep, become walkable ground of `defaultArea`, their
// sides and the space above them up to the agent height block the way. Building replaces the
// mesh of any earlier build; obstacles then cut their holes into the new one.
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshSurface : public ComponentT<NavMeshSurface> {
public:
    int layerMask = -1;
    int defaultArea = NavMesh::WalkableArea;
    int agentTypeID = 0;

    // Builds the mesh now. A surface that finds no geometry leaves an empty mesh, with one
    // warning naming its object, so every query then fails cleanly.
    void BuildNavMesh();
    // The number of walkable polygons of the last build.
    int PolygonCount() const { return polygons_; }

protected:
    // The mesh goes with the surface that built it.
    void OnDisable() override;

private:
    int polygons_ = 0;
};

}  // namespace engine
