#pragma once
// Building a UI mesh out of particle quads.
#include "engine/core/Math.h"
#include "engine/resources/Color.h"
#include "engine/ui/UiMesh.h"

namespace Tarvo::VFX::ParticleSystemUI {

class ParticleSystemUIExtensions {
public:
    // Appends the quad of size (w, h) centred on position and turned by rotation degrees about the
    // viewing axis, as the index-th quad of the mesh: four vertices (corners from lower-left,
    // going clockwise, uvs to match) and the two triangles over them.
    static void AddQuad(engine::UiMesh& mesh, int index, const engine::Vec3& position, const engine::Vec2& size,
                        float rotation, const engine::Color& color);
};

}  // namespace Tarvo::VFX::ParticleSystemUI
