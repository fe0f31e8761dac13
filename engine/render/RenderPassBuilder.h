#pragma once
// The render world's pass builder, for RenderPass.cpp and RenderWorld.cpp: the view's planes, how a
// renderer looks (its material's values under its overrides, read once per material change),
// and the groups of instances that become the backend's batches. Internal to engine/render.
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Backend.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

namespace engine {

namespace render_detail {
struct Plane {
    Vec3 n;
    float d;
};

// Gribb and Hartmann: the six planes of a view-projection matrix, pointing inwards.
inline std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(Vec3(p[i]));
        if (len < 1e-20f) len = 1;
        out[static_cast<size_t>(i)] = {Vec3(p[i]) / len, p[i].w / len};
    }
    return out;
}

inline bool Outside(const std::array<Plane, 6>& planes, const Bounds& b) {
    const Vec3 c = b.Center();
    const Vec3 e = (b.max - b.min) * 0.5f;
    for (const Plane& p : planes) {
        float r = e.x * std::fabs(p.n.x) + e.y * std::fabs(p.n.y) + e.z * std::fabs(p.n.z);
        if (glm::dot(p.n, c) + p.d < -r) return true;
    }
    return false;
}

inline ShaderKind KindOf(const Material& m) {
    switch (m.ShaderIndex()) {
        case 1: return ShaderKind::Unlit;
        case 2: return ShaderKind::Particle;
        default: return ShaderKind::Lit;
    }
}

struct Props {
    Color albedo, emission;
    float fresnelPower, fresnelScale, glossiness;
    const Texture* texture;
    const Texture* lut = nullptr;
    // The lookup entry plus one; 0 without one (then the albedo and emission stand).
    float lutEntry = 0;
};

struct PropIds {
    int albedo = PropertyToId(Material::kAlbedoColor);
    int emission = PropertyToId(Material::kEmissionColor);
    int power = PropertyToId(Material::kFresnelPower);
    int scale = PropertyToId(Material::kFresnelScale);
    int gloss = PropertyToId(Material::kGlossiness);
    int mainTex = PropertyToId(Material::kMainTex);
    int lut = PropertyToId(Material::kLUT);
    int lutValue = PropertyToId(Material::kLUTValue);
};

// A lookup entry from 0 to 255 as the instance carries it (plus one); anything else is none.
inline float LutEntry(float value) {
    return value >= 0.0f && value <= 255.0f ? std::floor(value + 0.5f) + 1.0f : 0.0f;
}
inline const PropIds& Ids() {
    static const PropIds ids;
    return ids;
}

// The values a material draws with.
inline Props MaterialProps(const Material& m) {
    const PropIds& id = Ids();
    const PropertySet& mv = m.Values();
    auto color = [&](int pid, Color fallback) {
        const Color* c = mv.FindColor(pid);
        return c ? *c : fallback;
    };
    auto number = [&](int pid, float fallback) {
        const float* f = mv.FindFloat(pid);
        return f ? *f : fallback;
    };
    const auto* t = mv.FindTexture(id.mainTex);
    const auto* lut = mv.FindTexture(id.lut);
    return {color(id.albedo, Color::White()), color(id.emission, Color::Black()), number(id.power, 3.0f),
            number(id.scale, 0.0f), number(id.gloss, 0.5f), t ? t->get() : nullptr, lut ? lut->get() : nullptr,
            LutEntry(number(id.lutValue, -1.0f))};
}

// Materials are shared by many renderers: their values are read once per change.
struct PropsCache {
    struct Entry {
        const Material* material = nullptr;
        uint64_t version = 0;
        Props props{};
    };
    std::array<Entry, 16> entries;
    const Props& Of(const Material& m) {
        Entry& e = entries[(reinterpret_cast<uintptr_t>(&m) >> 4) % entries.size()];
        if (e.material != &m || e.version != m.Values().Version()) {
            e.material = &m;
            e.version = m.Values().Version();
            e.props = MaterialProps(m);
        }
        return e.props;
    }
};

// The values a renderer draws with: its overrides over its material's.
inline Props Resolve(const Renderer& r, const Material& m, PropsCache& cache) {
    Props p = cache.Of(m);
    const MaterialPropertyBlock& b = r.PropertyBlock();
    if (b.IsEmpty()) return p;
    const PropIds& id = Ids();
    if (const Color* c = b.FindColor(id.albedo)) p.albedo = *c;
    if (const Color* c = b.FindColor(id.emission)) p.emission = *c;
    if (const float* f = b.FindFloat(id.power)) p.fresnelPower = *f;
    if (const float* f = b.FindFloat(id.scale)) p.fresnelScale = *f;
    if (const float* f = b.FindFloat(id.gloss)) p.glossiness = *f;
    if (const auto* t = b.FindTexture(id.mainTex)) p.texture = t->get();
    if (const auto* t = b.FindTexture(id.lut)) p.lut = t->get();
    if (const float* f = b.FindFloat(id.lutValue)) p.lutEntry = LutEntry(*f);
    return p;
}

}  // namespace render_detail

struct RenderWorld::Builder {
    using Plane = render_detail::Plane;
    using ShaderKind = render_detail::ShaderKind;
    using DrawFrame = render_detail::DrawFrame;
    using Props = render_detail::Props;
    using PropsCache = render_detail::PropsCache;
    struct Key {
        const Mesh* mesh;
        const Texture* texture;
        ShaderKind shader;
        BlendMode blend;
        bool skinned;
        int order;
        const Texture* lut = nullptr;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.mesh);
            h = h * 31 + std::hash<const void*>()(k.texture);
            h = h * 31 + std::hash<const void*>()(k.lut);
            h = h * 31 + static_cast<size_t>(k.shader) * 7 + static_cast<size_t>(k.blend) * 3 +
                (k.skinned ? 1 : 0);
            return h * 31 + static_cast<size_t>(k.order);
        }
    };
    struct Group {
        Key key;
        bool transparent = false;
        uint32_t stride = render_detail::kInstanceVec4s;
        std::vector<Vec4> texels;
        std::vector<float> depth;   // transparent groups: distance of each instance
        std::vector<Vec4> sorted;   // transparent groups: the texels from far to near
        uint32_t count = 0;
    };

    std::unordered_map<Key, size_t, KeyHash> index;
    std::vector<Group> groups;
    size_t used = 0;
    // Neighbouring renderers mostly draw alike (a board's markers, its links): the group found
    // last is tried before the map.
    Key lastKey{};
    size_t lastGroup = 0;
    std::vector<Vec4> bones;
    std::vector<Mat4> skin;
    std::vector<uint32_t> order;
    MeshPtr quad;
    std::vector<const Renderer*>* visibleOut = nullptr;
    bool warnedShapes = false;
    PropsCache props;

    Builder() {
        // The sprite of billboard particles: a unit quad facing -z.
        quad = std::make_shared<Mesh>("ParticleQuad");
        quad->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        quad->normals.assign(4, Vec3(0, 0, -1));
        quad->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        quad->indices = {0, 1, 2, 0, 2, 3};
        quad->MarkModified();
    }

    Group& GroupFor(const Key& k, bool transparent, uint32_t stride) {
        if (lastGroup < used && lastKey == k) return groups[lastGroup];
        lastKey = k;
        auto it = index.find(k);
        if (it != index.end()) return groups[lastGroup = it->second];
        if (used == groups.size()) groups.emplace_back();
        lastGroup = used;
        Group& g = groups[used];
        g.key = k;
        g.transparent = transparent;
        g.stride = stride;
        g.texels.clear();
        g.depth.clear();
        g.count = 0;
        index.emplace(k, used++);
        return g;
    }

    // ---- one camera's pass ----

    // How a renderer draws: its material (or a detail level's), with its overrides.
    struct Look {
        const Material* material;
        ShaderKind shader;
        bool transparent;
        Props props;
        Vec4 params;
        int order;
    };
    // Renderers without overrides that share a material look alike: a pass keeps the looks of
    // the materials it has met (nothing changes materials during a pass).
    struct KnownLook {
        const Material* material = nullptr;
        Look look;
    };

    const CameraView* view = nullptr;
    RenderStats* stats = nullptr;
    std::array<Plane, 6> planes{};
    float pixelScale = 1;
    // Camera axes in world space, for sprites that face it.
    Vec3 camRight{1, 0, 0}, camUp{0, 1, 0}, camFwd{0, 0, 1};
    std::array<KnownLook, 64> known{};

    void BeginPass(const CameraView& v, const DrawFrame& frame, RenderStats& s);
    // Projected size in pixels of a box, for picking detail levels.
    float PixelsOf(const Bounds& wb) const {
        const Vec3 size = wb.Size();
        const float w =
            view->orthographic ? 1.0f : std::max(1e-4f, glm::dot(wb.Center() - view->position, view->forward));
        return std::max(size.x, size.y) * pixelScale / w;
    }
    float DepthOf(const Vec3& p) const {
        return view->orthographic ? glm::dot(p - view->position, view->forward) : glm::length(p - view->position);
    }
    Look LookOf(const Renderer& r, const Material& m);
    // Puts one renderer's instances into their groups, or counts it culled.
    void Add(Renderer& r);
    void AddMesh(MeshRenderer& r);
    void AddSkinned(SkinnedMeshRenderer& r);
    void AddParticles(ParticleSystemRenderer& r);
    // The groups as the backend's batches, in drawing order.
    void MakeBatches(DrawFrame& frame);

    void Begin() {
        index.clear();
        used = 0;
        lastGroup = 0;
        bones.clear();
    }
};

}  // namespace engine
