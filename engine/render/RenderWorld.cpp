#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "engine/app/Profiler.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Picture.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace render_detail {
namespace {
// Never destroyed: meshes held in statics are freed during static destruction and queue here.
struct ReleaseQueues {
    std::mutex lock;
    std::vector<uint64_t> meshes, textures;
};
ReleaseQueues& Queues() {
    static ReleaseQueues* q = new ReleaseQueues();
    return *q;
}
}  // namespace

void QueueMeshRelease(uint64_t id) {
    std::lock_guard<std::mutex> lock(Queues().lock);
    Queues().meshes.push_back(id);
}
void QueueTextureRelease(uint64_t id) {
    std::lock_guard<std::mutex> lock(Queues().lock);
    Queues().textures.push_back(id);
}
std::vector<uint64_t> TakeMeshReleases() {
    std::lock_guard<std::mutex> lock(Queues().lock);
    return std::exchange(Queues().meshes, {});
}
std::vector<uint64_t> TakeTextureReleases() {
    std::lock_guard<std::mutex> lock(Queues().lock);
    return std::exchange(Queues().textures, {});
}
}  // namespace render_detail

using namespace render_detail;

namespace {

struct Plane {
    Vec3 n;
    float d;
};

// Gribb and Hartmann: the six planes of a view-projection matrix, pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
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

bool Outside(const std::array<Plane, 6>& planes, const Bounds& b) {
    const Vec3 c = b.Center();
    const Vec3 e = (b.max - b.min) * 0.5f;
    for (const Plane& p : planes) {
        float r = e.x * std::fabs(p.n.x) + e.y * std::fabs(p.n.y) + e.z * std::fabs(p.n.z);
        if (glm::dot(p.n, c) + p.d < -r) return true;
    }
    return false;
}

ShaderKind KindOf(const Material& m) {
    switch (m.ShaderIndex()) {
        case 1: return ShaderKind::Unlit;
        case 2: return ShaderKind::Particle;
        default: return ShaderKind::Lit;
    }
}

// Room for `n` more values at the end of `out`.
Vec4* Grow(std::vector<Vec4>& out, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    return out.data() + at;
}

void WriteRows(Vec4* out, const Mat4& m) {
    out[0] = Vec4(m[0][0], m[1][0], m[2][0], m[3][0]);
    out[1] = Vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
    out[2] = Vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
}

void PushRows(std::vector<Vec4>& out, const Mat4& m) { WriteRows(Grow(out, 3), m); }

// A mesh instance: its world matrix, colours and lighting values (see kInstanceVec4s).
void PushInstance(std::vector<Vec4>& out, const Mat4& m, const Vec4& albedo, const Vec4& emission,
                  const Vec4& params) {
    Vec4* d = Grow(out, kInstanceVec4s);
    WriteRows(d, m);
    d[3] = albedo;
    d[4] = emission;
    d[5] = params;
}

Vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

struct Props {
    Color albedo, emission;
    float fresnelPower, fresnelScale, glossiness;
    const Texture* texture;
};

struct PropIds {
    int albedo = PropertyToId(Material::kAlbedoColor);
    int emission = PropertyToId(Material::kEmissionColor);
    int power = PropertyToId(Material::kFresnelPower);
    int scale = PropertyToId(Material::kFresnelScale);
    int gloss = PropertyToId(Material::kGlossiness);
    int mainTex = PropertyToId(Material::kMainTex);
};
const PropIds& Ids() {
    static const PropIds ids;
    return ids;
}

// The values a material draws with.
Props MaterialProps(const Material& m) {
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
    return {color(id.albedo, Color::White()), color(id.emission, Color::Black()), number(id.power, 3.0f),
            number(id.scale, 0.0f), number(id.gloss, 0.5f), t ? t->get() : nullptr};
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
Props Resolve(const Renderer& r, const Material& m, PropsCache& cache) {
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
    return p;
}

}  // namespace

struct RenderWorld::Builder {
    struct Key {
        const Mesh* mesh;
        const Texture* texture;
        ShaderKind shader;
        BlendMode blend;
        bool skinned;
        int order;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.mesh);
            h = h * 31 + std::hash<const void*>()(k.texture);
            h = h * 31 + static_cast<size_t>(k.shader) * 7 + static_cast<size_t>(k.blend) * 3 +
                (k.skinned ? 1 : 0);
            return h * 31 + static_cast<size_t>(k.order);
        }
    };
    struct Group {
        Key key;
        bool transparent = false;
        uint32_t stride = kInstanceVec4s;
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

    void Begin() {
        index.clear();
        used = 0;
        lastGroup = 0;
        bones.clear();
    }
};

RenderWorld& RenderWorld::Get() {
    // Never destroyed: renderers may unregister during static destruction.
    static RenderWorld* world = new RenderWorld();
    return *world;
}

RenderWorld::RenderWorld() : backend_(MakeHeadlessBackend()), builder_(std::make_unique<Builder>()) {}
RenderWorld::~RenderWorld() = default;

void RenderWorld::Register(Renderer* r) {
    if (!r || r->RenderSlot() >= 0) return;
    r->SetRenderSlot(static_cast<int>(renderers_.size()));
    renderers_.push_back(r);
}

void RenderWorld::Unregister(Renderer* r) {
    if (!r) return;
    const int slot = r->RenderSlot();
    if (slot < 0 || static_cast<size_t>(slot) >= renderers_.size() || renderers_[static_cast<size_t>(slot)] != r) return;
    Renderer* last = renderers_.back();
    renderers_[static_cast<size_t>(slot)] = last;
    last->SetRenderSlot(slot);
    renderers_.pop_back();
    r->SetRenderSlot(-1);
}

void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : MakeHeadlessBackend();
}

RenderBackend& RenderWorld::Backend() { return *backend_; }
bool RenderWorld::Graphical() const { return backend_->Graphical(); }

int RenderWorld::AddOverlayDrawer(int order, OverlayDrawer drawer) {
    int id = nextOverlayId_++;
    overlays_.push_back({order, {id, std::move(drawer)}});
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return id;
}

void RenderWorld::RemoveOverlayDrawer(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [&](const auto& o) { return o.second.first == id; }),
                    overlays_.end());
}

void RenderWorld::Render(const CameraView& view) {
    static const int sampler = Profiler::SamplerId("Camera.Render");
    ProfileScope sample(sampler);

    Builder& b = *builder_;
    b.Begin();
    RenderStats stats;
    stats.cameras = 1;

    DrawFrame frame;
    frame.view = view;
    frame.viewProjection = view.projection * view.view;
    const auto planes = FrustumPlanes(frame.viewProjection);
    const float pixelScale = std::fabs(view.projection[1][1]) * 0.5f * static_cast<float>(view.pixelHeight);
    // Camera axes in world space, for sprites that face it.
    const Mat4 camToWorld = glm::inverse(view.view);
    const Vec3 camRight = glm::normalize(Vec3(camToWorld[0]));
    const Vec3 camUp = glm::normalize(Vec3(camToWorld[1]));
    const Vec3 camFwd = glm::normalize(Vec3(camToWorld[2]));
    {
        // A triangle going up, then right, in front of the camera winds clockwise on screen
        // unless the view or projection mirrors.
        auto ndc = [&](const Vec3& p) {
            Vec4 c = frame.viewProjection * Vec4(p, 1.0f);
            return Vec2(c) / (std::fabs(c.w) > 1e-12f ? c.w : 1.0f);
        };
        const Vec3 p0 = view.position + camFwd * 10.0f;
        const Vec2 a = ndc(p0), u = ndc(p0 + camUp) - a, r = ndc(p0 + camUp + camRight) - a;
        frame.mirrored = u.x * r.y - u.y * r.x > 0;
    }

    // Projected size in pixels of a box, for picking detail levels.
    auto pixelsOf = [&](const Bounds& wb) {
        const Vec3 size = wb.Size();
        const float w =
            view.orthographic ? 1.0f : std::max(1e-4f, glm::dot(wb.Center() - view.position, view.forward));
        return std::max(size.x, size.y) * pixelScale / w;
    };
    auto depthOf = [&](const Vec3& p) {
        return view.orthographic ? glm::dot(p - view.position, view.forward) : glm::length(p - view.position);
    };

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
    std::array<KnownLook, 64> known{};
    auto lookOf = [&](const Renderer& r, const Material& m) {
        const bool plain = r.PropertyBlock().IsEmpty();
        const uintptr_t key = reinterpret_cast<uintptr_t>(&m);
        KnownLook& slot = known[((key >> 4) ^ (key >> 10)) % known.size()];
        Look l;
        if (plain && slot.material == &m) {
            l = slot.look;
        } else {
            l = {&m, KindOf(m), m.renderQueue == RenderQueue::Transparent || m.blend != BlendMode::Opaque,
                 Resolve(r, m, b.props), Vec4(0), 0};
            l.params = Vec4(l.props.fresnelPower, l.props.fresnelScale, l.props.glossiness, 0);
            if (plain) slot = {&m, l};
        }
        l.order = l.transparent ? r.sortingOrder : 0;
        return l;
    };

    const size_t count = renderers_.size();
    for (size_t i = 0; i < count; ++i) {
        // Renderers lie wherever they were made, and after the driver's frame a big board's are
        // no longer in the caches: asking for them a little ahead lets several come at once.
        constexpr size_t kAhead = 16;
        if (i + kAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(renderers_[i + kAhead]);
            for (size_t off = 0; off < sizeof(SkinnedMeshRenderer); off += 64) __builtin_prefetch(ahead + off);
        }
        Renderer* r = renderers_[i];
        const SceneObject& obj = r->Object();
        const int layer = obj.Layer();
        if (layer >= 0 && layer < 32 && !(view.cullingMask & (1u << layer))) {
            ++stats.culled;
            continue;
        }
        // A detail level's own material brings its shader and blending; the colours stay the
        // renderer's, so that a picture standing in for a block keeps its pair's colour.
        auto WithShaderOf = [&](Look& l, const Material& m) {
            l.material = &m;
            l.shader = KindOf(m);
            l.transparent = m.renderQueue == RenderQueue::Transparent || m.blend != BlendMode::Opaque;
            l.order = l.transparent ? r->sortingOrder : 0;
        };

        switch (r->Kind()) {
            case RendererKind::Mesh: {
                auto* mr = static_cast<MeshRenderer*>(r);
                if (!mr->mesh || mr->mesh->indices.empty()) {
                    ++stats.culled;
                    continue;
                }
                const Mat4& model = obj.GetTransform().LocalToWorld();
                const Bounds wb = mr->mesh->GetBounds().Transformed(model);
                // Too small to draw is cheaper to find than outside the view.
                const MeshLod* lod = mr->lods.empty() ? nullptr : PickLod(mr->lods, pixelsOf(wb));
                if ((lod && !lod->mesh) || Outside(planes, wb)) {
                    ++stats.culled;
                    continue;
                }
                Look look = lookOf(*r, r->DrawMaterial());
                const Vec3 c = wb.Center();
                const Mesh* mesh = mr->mesh.get();
                const Texture* texture = look.props.texture;
                if (lod) {
                    mesh = lod->mesh.get();
                    if (lod->material) WithShaderOf(look, *lod->material);
                    if (lod->texture) texture = lod->texture.get();
                }
                auto& g = b.GroupFor({mesh, texture, look.shader, look.material->blend, false, look.order},
                                     look.transparent, kInstanceVec4s);
                PushInstance(g.texels, model, ToVec(look.props.albedo), ToVec(look.props.emission), look.params);
                if (look.transparent) g.depth.push_back(depthOf(c));
                ++g.count;
                ++stats.visible;
                stats.triangles += static_cast<long long>(mesh->TriangleCount());
                if (b.visibleOut) b.visibleOut->push_back(r);
                break;
            }
            case RendererKind::Skinned: {
                auto* sr = static_cast<SkinnedMeshRenderer*>(r);
                const Mesh* mesh = sr->sharedMesh.get();
                if (!mesh || mesh->indices.empty()) {
                    ++stats.culled;
                    continue;
                }
                const Bounds wb = sr->SkinnedBounds();
                if (Outside(planes, wb)) {
                    ++stats.culled;
                    continue;
                }
                Look look = lookOf(*r, r->DrawMaterial());
                const Texture* texture = look.props.texture;
                if (!sr->lods.empty())
                    if (const MeshLod* lod = PickLod(sr->lods, pixelsOf(wb))) {
                        if (!lod->mesh) {
                            ++stats.culled;
                            continue;
                        }
                        if (lod->mesh->bindPoses.size() == mesh->bindPoses.size()) {
                            mesh = lod->mesh.get();
                            if (lod->material) WithShaderOf(look, *lod->material);
                            if (lod->texture) texture = lod->texture.get();
                        }
                    }
                if (mesh->BlendShapeCount() > kMaxGpuBlendShapes && !b.warnedShapes) {
                    b.warnedShapes = true;
                    log::Warning("mesh \"" + mesh->name + "\" has " + std::to_string(mesh->BlendShapeCount()) +
                                 " blend shapes; only the first " + std::to_string(kMaxGpuBlendShapes) +
                                 " are drawn");
                }
                sr->SkinMatrices(b.skin, mesh);
                auto& g = b.GroupFor({mesh, texture, look.shader, look.material->blend, true, look.order},
                                     look.transparent, kSkinnedInstanceVec4s);
                const float boneBase = static_cast<float>(b.bones.size());
                PushRows(b.bones, obj.GetTransform().LocalToWorld());
                for (const Mat4& m : b.skin) PushRows(b.bones, m);
                Vec4 emission = ToVec(look.props.emission);
                emission.w = sr->GetBlendShapeWeight(0) / 100.0f;
                Vec4* d = Grow(g.texels, kSkinnedInstanceVec4s);
                d[0] = ToVec(look.props.albedo);
                d[1] = emission;
                d[2] = Vec4(look.params.x, look.params.y, look.params.z, boneBase);
                d[3] = Vec4(sr->GetBlendShapeWeight(1) / 100.0f, 0, 0, 0);
                if (look.transparent) g.depth.push_back(depthOf(wb.Center()));
                ++g.count;
                ++stats.visible;
                stats.triangles += static_cast<long long>(mesh->TriangleCount());
                if (b.visibleOut) b.visibleOut->push_back(r);
                break;
            }
            case RendererKind::Particles: {
                auto* pr = static_cast<ParticleSystemRenderer*>(r);
                const ParticleSystem* ps = pr->System();
                if (!ps || ps->ParticleCount() == 0) {
                    ++stats.culled;
                    continue;
                }
                const Bounds wb = pr->WorldBounds();
                if (Outside(planes, wb)) {
                    ++stats.culled;
                    continue;
                }
                const Look look = lookOf(*r, r->DrawMaterial());
                const bool asMesh = pr->renderMode == ParticleRenderMode::Mesh && pr->mesh;
                const Mesh* mesh = asMesh ? pr->mesh.get() : b.quad.get();
                auto& g = b.GroupFor({mesh, look.props.texture, look.shader, look.material->blend, false, look.order},
                                     look.transparent, kInstanceVec4s);
                for (const Particle& p : ps->Particles()) {
                    const Vec3 pos = ps->WorldPosition(p);
                    const float life = p.age / p.lifetime;
                    float size = p.size;
                    if (ps->useSizeOverLifetime) size *= ps->sizeOverLifetime.Evaluate(life);
                    Color col = p.color;
                    if (ps->useColorOverLifetime) col = col * ps->colorOverLifetime.Evaluate(life);
                    Mat4 model;
                    if (asMesh) {
                        model = glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(Euler(p.rotation)) *
                                glm::scale(Mat4(1.0f), Vec3(size));
                    } else {
                        const float a = glm::radians(p.rotation.z);
                        const Vec3 right = (camRight * std::cos(a) + camUp * std::sin(a)) * size;
                        const Vec3 up = (camUp * std::cos(a) - camRight * std::sin(a)) * size;
                        model = Mat4(Vec4(right, 0), Vec4(up, 0), Vec4(camFwd * size, 0), Vec4(pos, 1));
                    }
                    PushInstance(g.texels, model, ToVec(look.props.albedo * col), ToVec(look.props.emission * col.a),
                                 look.params);
                    if (look.transparent) g.depth.push_back(depthOf(pos));
                    ++g.count;
                    stats.triangles += static_cast<long long>(mesh->TriangleCount());
                }
                ++stats.visible;
                if (b.visibleOut) b.visibleOut->push_back(r);
                break;
            }
        }
    }

    // Opaque groups first, grouped by shader and mesh; then transparent ones by order and from
    // far to near, their instances far to near too.
    std::vector<size_t> groupOrder(b.used);
    for (size_t i = 0; i < b.used; ++i) groupOrder[i] = i;
    std::vector<float> groupDepth(b.used, 0.0f);
    for (size_t i = 0; i < b.used; ++i) {
        const auto& g = b.groups[i];
        for (float d : g.depth) groupDepth[i] = std::max(groupDepth[i], d);
    }
    std::stable_sort(groupOrder.begin(), groupOrder.end(), [&](size_t x, size_t y) {
        const auto& a = b.groups[x];
        const auto& c = b.groups[y];
        if (a.transparent != c.transparent) return !a.transparent;
        if (!a.transparent) {
            // Batches that the backend may merge sit side by side.
            if (a.key.shader != c.key.shader) return a.key.shader < c.key.shader;
            if (a.key.texture != c.key.texture) return a.key.texture < c.key.texture;
            if (a.key.blend != c.key.blend) return a.key.blend < c.key.blend;
            const bool am = a.key.mesh->VertexCount() <= kMergeMaxVertices;
            const bool cm = c.key.mesh->VertexCount() <= kMergeMaxVertices;
            if (am != cm) return am;
            return a.key.mesh < c.key.mesh;
        }
        if (a.key.order != c.key.order) return a.key.order < c.key.order;
        return groupDepth[x] > groupDepth[y];
    });

    // Batches read their group's values where they are: a big board's instances are not copied
    // once more.
    frame.batches.clear();
    for (size_t gi : groupOrder) {
        auto& g = b.groups[gi];
        if (g.count == 0) continue;
        Batch batch;
        batch.mesh = g.key.mesh;
        batch.texture = g.key.texture;
        batch.shader = g.key.shader;
        batch.blend = g.key.blend;
        batch.skinned = g.key.skinned;
        batch.stride = g.stride;
        batch.count = g.count;
        batch.instances = g.texels.data();
        if (g.transparent && g.count > 1) {
            b.order.resize(g.count);
            for (uint32_t i = 0; i < g.count; ++i) b.order[i] = i;
            std::stable_sort(b.order.begin(), b.order.end(),
                             [&](uint32_t x, uint32_t y) { return g.depth[x] > g.depth[y]; });
            g.sorted.clear();
            for (uint32_t i : b.order)
                g.sorted.insert(g.sorted.end(), g.texels.begin() + static_cast<long>(i * g.stride),
                                g.texels.begin() + static_cast<long>((i + 1) * g.stride));
            batch.instances = g.sorted.data();
        }
        frame.batches.push_back(batch);
    }
    stats.batches = static_cast<int>(frame.batches.size());
    for (const Batch& x : frame.batches) stats.instances += static_cast<int>(x.count);

    const RenderSettings& settings = RenderSettings::Get();
    if (const Light* light = Light::Main()) {
        frame.lightDirection = light->GetTransform().Forward();
        frame.lightColor = light->color * light->intensity;
    } else {
        frame.lightDirection = settings.defaultLightDirection;
        frame.lightColor = Color{1.0f, 0.97f, 0.92f, 1.0f};
    }
    if (glm::length(frame.lightDirection) < 1e-6f) frame.lightDirection = Vec3(0, 0, 1);
    frame.lightDirection = glm::normalize(frame.lightDirection);
    frame.ambientSky = settings.ambientSky;
    frame.ambientGround = settings.ambientGround;
    frame.backgroundTop = settings.backgroundTop;
    frame.backgroundBottom = settings.backgroundBottom;
    frame.bones = &b.bones;

    if (!b.visibleOut) backend_->Draw(frame);
    passStats_ = stats;
}

std::vector<const Renderer*> RenderWorld::VisibleRenderers(const CameraView& view) const {
    std::vector<const Renderer*> out;
    auto* self = const_cast<RenderWorld*>(this);
    const RenderStats keep = passStats_;
    self->builder_->visibleOut = &out;
    self->Render(view);
    self->builder_->visibleOut = nullptr;
    self->passStats_ = keep;
    return out;
}

void RenderWorld::RenderFrame() {
    backend_->BeginFrame();
    std::vector<std::pair<float, CameraView>> views;
    if (viewSource_) viewSource_(views);
    // Render textures first, so that screen cameras and the overlay can show them this frame.
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        const bool at = a.second.target != nullptr, bt = b.second.target != nullptr;
        if (at != bt) return at;
        return a.first < b.first;
    });
    RenderStats total;
    for (const auto& [depth, view] : views) {
        Render(view);
        total.cameras += 1;
        total.visible += passStats_.visible;
        total.culled += passStats_.culled;
        total.batches += passStats_.batches;
        total.instances += passStats_.instances;
        total.triangles += passStats_.triangles;
    }
    if (!overlays_.empty()) {
        static OverlayList list;
        list.Clear();
        auto drawers = overlays_;  // a drawer may add or remove drawers
        for (auto& [order, entry] : drawers) {
            try {
                entry.second(list);
            } catch (...) {
                log::Exception(std::current_exception());
            }
        }
        total.overlayDraws = static_cast<int>(list.draws.size());
        backend_->DrawOverlay(list, views.empty() ? 0 : views.back().second.pixelWidth,
                              views.empty() ? 0 : views.back().second.pixelHeight);
    }
    backend_->EndFrame();
    frameStats_ = total;
}

bool RenderWorld::ReadScreen(Picture& out) { return backend_->ReadScreen(out); }
bool RenderWorld::ReadTexture(const RenderTexture& texture, Picture& out) {
    return backend_->ReadTexture(texture, out);
}

void RenderWorld::Reset() {
    RenderWorld& w = Get();
    w.viewSource_ = nullptr;
    w.overlays_.clear();
    w.frameStats_ = {};
    w.passStats_ = {};
    RenderSettings::Reset();
}

void RenderFrameHook() { RenderWorld::Get().RenderFrame(); }

void OverlayList::Add(const std::vector<OverlayVertex>& verts, const std::vector<uint32_t>& idx,
                      std::shared_ptr<Texture> texture, const Vec4* clipRect) {
    if (verts.empty() || idx.empty()) return;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    const uint32_t first = static_cast<uint32_t>(indices.size());
    for (uint32_t i : idx)
        if (i < verts.size()) indices.push_back(base + i);
    const uint32_t added = static_cast<uint32_t>(indices.size()) - first;
    const bool clip = clipRect != nullptr;
    const Vec4 rect = clip ? *clipRect : Vec4(0);
    if (!draws.empty()) {
        OverlayDraw& last = draws.back();
        if (last.texture == texture && last.clip == clip && (!clip || last.clipRect == rect) &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += added;
            return;
        }
    }
    draws.push_back({std::move(texture), first, added, clip, rect});
}

void OverlayList::AddRect(Vec4 r, const Color& color, std::shared_ptr<Texture> texture, Vec4 uvr,
                          const Vec4* clipRect) {
    std::vector<OverlayVertex> v = {
        {{r.x, r.y}, {uvr.x, uvr.y}, color},
        {{r.x, r.y + r.w}, {uvr.x, uvr.y + uvr.w}, color},
        {{r.x + r.z, r.y + r.w}, {uvr.x + uvr.z, uvr.y + uvr.w}, color},
        {{r.x + r.z, r.y}, {uvr.x + uvr.z, uvr.y}, color},
    };
    Add(v, {0, 1, 2, 0, 2, 3}, std::move(texture), clipRect);
}

void OverlayList::Clear() {
    vertices.clear();
    indices.clear();
    draws.clear();
}

}  // namespace engine
