#include "content/meshes/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/meshes/MeshBuilder.h"

namespace content::meshes {

using engine::Texture2D;

namespace {

// Signed distance to a rounded rectangle centred at the origin.
float RoundedRect(Vec2 p, Vec2 half, float r) {
    const Vec2 q = glm::abs(p) - (half - Vec2(r));
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Coverage(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

// A picture drawn by `draw` into a clear one of w x h, which can draw it again: once on the GPU,
// its pixels need not stay in memory (a new GL context has them drawn afresh).
std::shared_ptr<Texture2D> Painted(int w, int h, std::function<void(Texture2D&)> draw) {
    auto t = std::make_shared<Texture2D>(w, h, Color::Clear());
    draw(*t);
    t->Apply();
    t->SetSource([w, h, draw] {
        Texture2D again(w, h, Color::Clear());
        draw(again);
        return again.Pixels();
    });
    return t;
}

// Fills a picture from a function of the point in [-1, 1]^2 (y up) and the size of a pixel.
std::shared_ptr<Texture2D> Paint(int w, int h, std::function<Color(Vec2, float)> f) {
    return Painted(w, h, [w, h, f](Texture2D& t) {
        const float pixel = 2.0f / static_cast<float>(w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows run from the top.
                const Vec2 p((static_cast<float>(x) + 0.5f) / w * 2 - 1, 1 - (static_cast<float>(y) + 0.5f) / h * 2);
                t.SetPixel(x, y, f(p, pixel));
            }
    });
}

Color Over(const Color& under, const Color& top, float a) {
    return {under.r + (top.r - under.r) * a, under.g + (top.g - under.g) * a, under.b + (top.b - under.b) * a,
            under.a};
}

}  // namespace

namespace {
Color BlockSpritePixel(BlockKind kind, Vec2 p, float px) {
        const float d = RoundedRect(p, Vec2(0.98f), kind == BlockKind::Freeze ? 0.16f : 0.36f);
        const float a = Coverage(d, px);
        if (a <= 0) return Color::Clear();
        // Lit from the upper left like the models: a bright rim there, a darker one below right.
        const float rim = std::clamp(1.0f + d / 0.28f, 0.0f, 1.0f);
        const float side = (p.x * -0.5f + p.y * 0.5f);
        float shade = 1.0f + rim * side * 0.35f;
        Color base = Color::White();
        switch (kind) {
            case BlockKind::Matching: break;
            case BlockKind::Moving: {
                // The arrows, as a dark cross.
                const float cross = std::min(std::fabs(p.x), std::fabs(p.y));
                if (cross < 0.16f && std::max(std::fabs(p.x), std::fabs(p.y)) > 0.35f &&
                    std::max(std::fabs(p.x), std::fabs(p.y)) < 0.8f)
                    base = {0.55f, 0.38f, 0.25f, 1};
                break;
            }
            case BlockKind::Death: {
                base = {0.26f, 0.23f, 0.32f, 1};
                if (std::max(std::fabs(p.x), std::fabs(p.y)) < 0.68f) {
                    const float stripe = std::fmod(p.x + p.y + 4.0f, 0.69f);
                    base = stripe < 0.345f ? Color{1.0f, 0.24f, 0.22f, 1} : Color{0.13f, 0.11f, 0.16f, 1};
                }
                break;
            }
            case BlockKind::Freeze: {
                // The material brings the ice colour; the snowflake shows brighter.
                // The snowflake: three crossing bars.
                for (int k = 0; k < 3; ++k) {
                    const float ang = glm::radians(90.0f + 60.0f * static_cast<float>(k));
                    const Vec2 dir(std::cos(ang), std::sin(ang));
                    const float along = std::fabs(glm::dot(p, dir));
                    const float across = std::fabs(glm::dot(p, Vec2(-dir.y, dir.x)));
                    if (across < 0.09f && along < 0.7f) base = {1.3f, 1.3f, 1.3f, 1};
                }
                break;
            }
        }
        Color c{std::min(1.0f, base.r * shade), std::min(1.0f, base.g * shade), std::min(1.0f, base.b * shade), a};
        return c;
}
}  // namespace

std::shared_ptr<Texture2D> BlockSprites() {
    static std::shared_ptr<Texture2D> atlas = Painted(128, 128, [](Texture2D& t) {
        // Quadrants of 64 pixels, in the order of the kinds, the first at the bottom left.
        for (int k = 0; k < 4; ++k) {
            const int ox = (k % 2) * 64, oy = (k / 2) * 64;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const Vec2 p((static_cast<float>(x) + 0.5f) / 64 * 2 - 1, (static_cast<float>(y) + 0.5f) / 64 * 2 - 1);
                    // Rows run from the top; the quadrant's v runs from the bottom.
                    t.SetPixel(ox + x, 127 - (oy + y), BlockSpritePixel(static_cast<BlockKind>(k), p, 2.0f / 64));
                }
        }
    });
    return atlas;
}

engine::Vec4 BlockSpriteRect(BlockKind kind) {
    const int k = static_cast<int>(kind);
    // Half a pixel in from the quadrant's edge, so that filtering never reaches a neighbour.
    const float inset = 0.5f / 128;
    return {(k % 2) * 0.5f + inset, (k / 2) * 0.5f + inset, 0.5f - 2 * inset, 0.5f - 2 * inset};
}

std::shared_ptr<Texture2D> MarkerSprite() {
    static std::shared_ptr<Texture2D> tex = Paint(128, 128, [](Vec2 p, float px) {
        const float outer = RoundedRect(p, Vec2(0.98f), 0.26f);
        const float a = Coverage(outer, px);
        if (a <= 0) return Color::Clear();
        // A light rim around a slightly deeper socket, softly shaded towards its top.
        const float inner = RoundedRect(p, Vec2(0.8f), 0.18f);
        const Color rim{0.99f, 1.0f, 1.0f, 1}, socket{0.82f, 0.88f, 0.96f, 1};
        Color c = Over(rim, socket, Coverage(inner, px * 1.5f));
        const float shade = 1.0f - 0.06f * std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f) * Coverage(inner, px);
        return Color{c.r * shade, c.g * shade, c.b * shade, a};
    });
    return tex;
}

std::shared_ptr<Texture2D> DotSprite() {
    static std::shared_ptr<Texture2D> tex = Paint(32, 32, [](Vec2 p, float px) {
        const float d = glm::length(p) - 0.92f;
        const float a = Coverage(d, px);
        const float light = 1.0f + 0.25f * std::clamp(-p.x * 0.5f + p.y * 0.5f, -1.0f, 1.0f);
        return Color{std::min(1.0f, light), std::min(1.0f, light), std::min(1.0f, light), a};
    });
    return tex;
}

std::shared_ptr<Texture2D> BeadStringSprite() {
    // Ten beads along the picture's width on a thin gold cord.
    constexpr int w = 320, h = 32;
    static std::shared_ptr<Texture2D> tex = Painted(w, h, [](Texture2D& t) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / w;
                const float v = (static_cast<float>(y) + 0.5f) / h * 2 - 1;
                const float cell = u * 9.0f;
                const float nearest = std::round(cell);
                const float dx = (cell - nearest) / 9.0f * static_cast<float>(w) / static_cast<float>(h) * 2.0f;
                const float bead = std::sqrt(dx * dx + v * v) - 0.85f;
                const float cord = std::fabs(v) - 0.3f;
                const float px = 2.0f / h;
                const float ab = Coverage(bead, px), ac = Coverage(cord, px);
                Color c = Over(Color{0.96f, 0.83f, 0.45f, 1}, Color::White(), ab);
                t.SetPixel(x, y, Color{c.r, c.g, c.b, std::max(ab, ac)});
            }
    });
    return tex;
}

engine::MeshPtr QuadMesh(const char* name, float hw, float hh, float z, Color color, engine::Vec4 r) {
    auto m = std::make_shared<Mesh>(name);
    MeshBuilder b(*m);
    const Vec3 n(0, 0, -1);
    const uint32_t v0 = b.Vertex({-hw, -hh, z}, n, {r.x, r.y}, color);
    const uint32_t v1 = b.Vertex({-hw, hh, z}, n, {r.x, r.y + r.w}, color);
    const uint32_t v2 = b.Vertex({hw, hh, z}, n, {r.x + r.z, r.y + r.w}, color);
    const uint32_t v3 = b.Vertex({hw, -hh, z}, n, {r.x + r.z, r.y}, color);
    b.Quad(v0, v1, v2, v3);
    Finish(*m);
    return m;
}

}  // namespace content::meshes
