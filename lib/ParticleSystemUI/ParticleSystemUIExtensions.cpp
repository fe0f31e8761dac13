/*
 * Builds each quad's corners already rotated, so every particle can share one mesh without a
 * transform of its own.
 */
#include "lib/ParticleSystemUI/ParticleSystemUIExtensions.h"

#include <cmath>

#include "engine/ui/UiTypes.h"

namespace Tarvo::VFX::ParticleSystemUI {

void ParticleSystemUIExtensions::AddQuad(engine::UiMesh& mesh, int index, const engine::Vec3& position,
                                         const engine::Vec2& size, float rotation, const engine::Color& color) {
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    const float a = rotation * (3.14159265358979f / 180.0f);
    const float c = std::cos(a), s = std::sin(a);
    const engine::Vec2 corners[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
    const engine::Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const engine::Color32 c32 = engine::ToColor32(color);
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 p = corners[i];
        // Positive angles turn counter-clockwise with y up: at 90 degrees the corner (-hw, -hh)
        // lands at (hh, -hw).
        mesh.AddVert({position.x + p.x * c - p.y * s, position.y + p.x * s + p.y * c, position.z}, c32, uvs[i]);
    }
    // Assumes the mesh held exactly 4 * index vertices before this call; index 2 gives triangles
    // 8, 9, 10 and 10, 11, 8.
    const int base = 4 * index;
    mesh.AddTriangle(base, base + 1, base + 2);
    mesh.AddTriangle(base + 2, base + 3, base);
}

}  // namespace Tarvo::VFX::ParticleSystemUI
