// What a camera draws: the registered renderers culled by layer, view and size, their looks
// resolved (material, overrides, detail level), their instances grouped by mesh and state, and
// the groups ordered into the backend's batches. RenderWorld.cpp holds the rest of the world.
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Profiler.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderPassBuilder.h"
#include "engine/render/Texture.h"

namespace engine {
using namespace render_detail;

namespace {

// Room for `n` more values at the end of `out`.
Vec4* Grow(std::vector<Vec4>& out, size_t n) {
    // The pointer is good until the vector grows again, so callers fill the room at once.
    const size_t at = out.size();
    out.resize(at + n);
    return out.data() + at;
}

// glm indexes by column first, so this turns the matrix into rows with the translation in their w.
// The fourth row is left out: for a matrix that moves, turns and scales it is 0, 0, 0, 1.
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

}  // namespace

RenderWorld::RenderWorld() : backend_(MakeHeadlessBackend()), builder_(std::make_unique<Builder>()) {}
// Defined here, where the builder's header is included, because deleting through a unique_ptr
// needs the complete type.
RenderWorld::~RenderWorld() = default;

namespace {

// A triangle going up, then right, in front of the camera winds clockwise on screen unless the
// view or projection mirrors.
bool Mirrored(const CameraView& view, const Mat4& viewProjection, const Vec3& camUp, const Vec3& camRight,
              const Vec3& camFwd) {
    // Projects a world point to the screen; a w near zero is replaced by 1 to avoid dividing by
    // it.
    auto ndc = [&](const Vec3& p) {
        Vec4 c = viewProjection * Vec4(p, 1.0f);
        return Vec2(c) / (std::fabs(c.w) > 1e-12f ? c.w : 1.0f);
    };
    const Vec3 p0 = view.position + camFwd * 10.0f;
    const Vec2 a = ndc(p0), u = ndc(p0 + camUp) - a, r = ndc(p0 + camUp + camRight) - a;
    // The sign of the cross product gives the winding. Normally u = (0, 1) and r = (1, 1) give -1;
    // a projection that flips x makes r = (-1, 1) and gives 1, which is mirrored.
    return u.x * r.y - u.y * r.x > 0;
}

// The main light, or the settings' default one, and the sky's colours.
void SetLighting(DrawFrame& frame) {
    const RenderSettings& settings = RenderSettings::Get();
    if (const Light* light = Light::Main()) {
        frame.lightDirection = light->GetTransform().Forward();
        frame.lightColor = light->color * light->intensity;
    } else {
        frame.lightDirection = settings.defaultLightDirection;
        frame.lightColor = Color{1.0f, 0.97f, 0.92f, 1.0f};
    }
    // Normalizing a zero vector would give NaN, so a direction too short to use becomes +z.
    if (glm::length(frame.lightDirection) < 1e-6f) frame.lightDirection = Vec3(0, 0, 1);
    frame.lightDirection = glm::normalize(frame.lightDirection);
    frame.ambientSky = settings.ambientSky;
    frame.ambientGround = settings.ambientGround;
    frame.backgroundTop = settings.backgroundTop;
    frame.backgroundBottom = settings.backgroundBottom;
}

// A detail level's own material brings its shader and blending; the colours stay the renderer's,
// so that a picture standing in for a block keeps its pair's colour.
template <class LookT>
void WithShaderOf(LookT& l, const Material& m, const Renderer& r) {
    // Call this before LutOf, which looks at the shader set here. The order is worked out again
    // because the new material may change between opaque and transparent.
    l.material = &m;
    l.shader = KindOf(m);
    l.transparent = m.renderQueue == RenderQueue::Transparent || m.blend != BlendMode::Opaque;
    l.order = l.transparent ? r.sortingOrder : 0;
}

// The lookup a look draws through: only the lit shader reads one, and only for a renderer that
// names its entry (a detail level drawn as a picture keeps the plain colours).
template <class LookT>
const Texture* LutOf(const LookT& l) {
    return l.shader == ShaderKind::Lit && l.props.lut && l.props.lutEntry > 0 ? l.props.lut : nullptr;
}

}  // namespace

// Keeps pointers to the view and the stats, so both must outlive the pass. The frame's
// viewProjection must be filled in before the call.
void RenderWorld::Builder::BeginPass(const CameraView& v, const DrawFrame& frame, RenderStats& s) {
    view = &v;
    stats = &s;
    planes = FrustumPlanes(frame.viewProjection);
    // Pixels covered by one unit at distance 1: with a 90 degree vertical field of view the
    // projection term is 1, so a height of 1080 gives 540.
    pixelScale = std::fabs(v.projection[1][1]) * 0.5f * static_cast<float>(v.pixelHeight);
    const Mat4 camToWorld = glm::inverse(v.view);
    // The camera's axes in world space, with the view's scale removed; billboards and the mirror
    // test are built on them.
    camRight = glm::normalize(Vec3(camToWorld[0]));
    camUp = glm::normalize(Vec3(camToWorld[1]));
    camFwd = glm::normalize(Vec3(camToWorld[2]));
    // Looks are remembered by material address for one pass, so a material changed or replaced
    // between passes is resolved afresh.
    known.fill(KnownLook{});
}

RenderWorld::Builder::Look RenderWorld::Builder::LookOf(const Renderer& r, const Material& m) {
    // A renderer with overrides of its own neither reads nor fills the cache, since its look would
    // be wrong for others sharing the material.
    const bool plain = r.PropertyBlock().IsEmpty();
    const uintptr_t key = reinterpret_cast<uintptr_t>(&m);
    // The low bits of an address vary little because of alignment, so they are shifted out. Two
    // materials landing in one slot replace each other, which costs a new lookup but not a wrong
    // result, as the address is compared.
    KnownLook& slot = known[((key >> 4) ^ (key >> 10)) % known.size()];
    Look l;
    if (plain && slot.material == &m) {
        l = slot.look;
    } else {
        l = {&m, KindOf(m), m.renderQueue == RenderQueue::Transparent || m.blend != BlendMode::Opaque,
             Resolve(r, m, props), Vec4(0), 0};
        l.params = Vec4(l.props.fresnelPower, l.props.fresnelScale, l.props.glossiness, 0);
        if (plain) slot = {&m, l};
    }
    // Set outside the cache because the sorting order belongs to the renderer while the cached
    // look belongs to the material. Opaque looks use 0, so that the order does not split their
    // groups.
    l.order = l.transparent ? r.sortingOrder : 0;
    return l;
}

void RenderWorld::Builder::Add(Renderer& r) {
    const int layer = r.Object().Layer();
    // The range is checked first because shifting by a negative count or by 32 and more is
    // undefined; such layers pass the mask.
    if (layer >= 0 && layer < 32 && !(view->cullingMask & (1u << layer))) {
        ++stats->culled;
        return;
    }
    // The casts are unchecked, so Kind() has to name the renderer's real class.
    switch (r.Kind()) {
        case RendererKind::Mesh: AddMesh(static_cast<MeshRenderer&>(r)); break;
        case RendererKind::Skinned: AddSkinned(static_cast<SkinnedMeshRenderer&>(r)); break;
        case RendererKind::Particles: AddParticles(static_cast<ParticleSystemRenderer&>(r)); break;
    }
}

void RenderWorld::Builder::AddMesh(MeshRenderer& mr) {
    if (!mr.mesh || mr.mesh->indices.empty()) {
        ++stats->culled;
        return;
    }
    const Mat4& model = mr.Object().GetTransform().LocalToWorld();
    const Bounds wb = mr.mesh->GetBounds().Transformed(model);
    // Too small to draw is cheaper to find than outside the view.
    const MeshLod* lod = mr.lods.empty() ? nullptr : PickLod(mr.lods, PixelsOf(wb));
    if ((lod && !lod->mesh) || Outside(planes, wb)) {
        ++stats->culled;
        return;
    }
    // Resolved after culling, so hidden renderers do not pay for it.
    Look look = LookOf(mr, mr.DrawMaterial());
    const Vec3 c = wb.Center();
    const Mesh* mesh = mr.mesh.get();
    const Texture* texture = look.props.texture;
    if (lod) {
        mesh = lod->mesh.get();
        // A level's material and texture are both optional; without them the renderer's own stay
        // in use.
        if (lod->material) WithShaderOf(look, *lod->material, mr);
        if (lod->texture) texture = lod->texture.get();
    }
    const Texture* lut = LutOf(look);
    // Renderers with equal keys share a group and become instances of one batch. The false marks
    // an unskinned mesh.
    auto& g = GroupFor({mesh, texture, look.shader, look.material->blend, false, look.order, lut}, look.transparent,
                       kInstanceVec4s);
    Vec4 params = look.params;
    // The fourth parameter carries the lookup entry, and 0 when the look draws without a lookup.
    params.w = lut ? look.props.lutEntry : 0.0f;
    PushInstance(g.texels, model, ToVec(look.props.albedo), ToVec(look.props.emission), params);
    // One depth per instance, in the same order as the instance values, because MakeBatches sorts
    // them by a common index.
    if (look.transparent) g.depth.push_back(DepthOf(c));
    ++g.count;
    ++stats->visible;
    stats->triangles += static_cast<long long>(mesh->TriangleCount());
    // When a list is asked for, the pass collects the renderers it would have drawn, and Render
    // leaves the backend out.
    if (visibleOut) visibleOut->push_back(&mr);
}

void RenderWorld::Builder::AddSkinned(SkinnedMeshRenderer& sr) {
    const Mesh* mesh = sr.sharedMesh.get();
    if (!mesh || mesh->indices.empty()) {
        ++stats->culled;
        return;
    }
    const Bounds wb = sr.SkinnedBounds();
    if (Outside(planes, wb)) {
        ++stats->culled;
        return;
    }
    Look look = LookOf(sr, sr.DrawMaterial());
    const Texture* texture = look.props.texture;
    if (!sr.lods.empty())
        if (const MeshLod* lod = PickLod(sr.lods, PixelsOf(wb))) {
            if (!lod->mesh) {
                ++stats->culled;
                return;
            }
            // A level is skinned by this renderer's bones, so it is taken when it has as many bind
            // poses as the full mesh; otherwise the full mesh is drawn.
            if (lod->mesh->bindPoses.size() == mesh->bindPoses.size()) {
                mesh = lod->mesh.get();
                if (lod->material) WithShaderOf(look, *lod->material, sr);
                if (lod->texture) texture = lod->texture.get();
            }
        }
    // Said once per builder rather than on each frame.
    if (mesh->BlendShapeCount() > kMaxGpuBlendShapes && !warnedShapes) {
        warnedShapes = true;
        log::Warning("mesh \"" + mesh->name + "\" has " + std::to_string(mesh->BlendShapeCount()) +
                     " blend shapes; only the first " + std::to_string(kMaxGpuBlendShapes) + " are drawn");
    }
    // Comes after the level is chosen, since the matrices are worked out for the mesh that is
    // drawn.
    sr.SkinMatrices(skin, mesh);
    const Texture* lut = LutOf(look);
    auto& g = GroupFor({mesh, texture, look.shader, look.material->blend, true, look.order, lut}, look.transparent,
                       kSkinnedInstanceVec4s);
    // Where this instance's rows begin in the shared bone buffer, counted in Vec4s. The object's
    // matrix takes 3 and each skin matrix 3 more, so with 20 of them the next renderer starts 63
    // further on.
    const float boneBase = static_cast<float>(bones.size());
    PushRows(bones, sr.Object().GetTransform().LocalToWorld());
    for (const Mat4& m : skin) PushRows(bones, m);
    Vec4 emission = ToVec(look.props.emission);
    // Emission needs no alpha here, so its w carries the first blend shape weight, from percent to
    // a fraction: 75 becomes 0.75.
    emission.w = sr.GetBlendShapeWeight(0) / 100.0f;
    Vec4* d = Grow(g.texels, kSkinnedInstanceVec4s);
    d[0] = ToVec(look.props.albedo);
    d[1] = emission;
    d[2] = Vec4(look.params.x, look.params.y, look.params.z, boneBase);
    // The second blend shape weight and the lookup entry travel here, because the parameters' w is
    // taken by the bone offset.
    d[3] = Vec4(sr.GetBlendShapeWeight(1) / 100.0f, lut ? look.props.lutEntry : 0.0f, 0, 0);
    if (look.transparent) g.depth.push_back(DepthOf(wb.Center()));
    ++g.count;
    ++stats->visible;
    stats->triangles += static_cast<long long>(mesh->TriangleCount());
    if (visibleOut) visibleOut->push_back(&sr);
}

void RenderWorld::Builder::AddParticles(ParticleSystemRenderer& pr) {
    const ParticleSystem* ps = pr.System();
    if (!ps || ps->ParticleCount() == 0) {
        ++stats->culled;
        return;
    }
    const Bounds wb = pr.WorldBounds();
    if (Outside(planes, wb)) {
        ++stats->culled;
        return;
    }
    const Look look = LookOf(pr, pr.DrawMaterial());
    // Mesh mode without a mesh falls back to the camera-facing quad.
    const bool asMesh = pr.renderMode == ParticleRenderMode::Mesh && pr.mesh;
    const Mesh* mesh = asMesh ? pr.mesh.get() : quad.get();
    // The lookup is left out of the key, and the parameters' w stays at the 0 that LookOf gave it.
    auto& g = GroupFor({mesh, look.props.texture, look.shader, look.material->blend, false, look.order},
                       look.transparent, kInstanceVec4s);
    for (const Particle& p : ps->Particles()) {
        const Vec3 pos = ps->WorldPosition(p);
        // Runs from 0 towards 1; the simulation removes a particle once its age reaches its
        // lifetime.
        const float life = p.age / p.lifetime;
        float size = p.size;
        if (ps->useSizeOverLifetime) size *= ps->sizeOverLifetime.Evaluate(life);
        Color col = p.color;
        if (ps->useColorOverLifetime) col = col * ps->colorOverLifetime.Evaluate(life);
        Mat4 model;
        if (asMesh) {
            // Read from the right: scaled, then turned, then moved to its place.
            model = glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(Euler(p.rotation)) *
                    glm::scale(Mat4(1.0f), Vec3(size));
        } else {
            // A billboard turns about the viewing axis, so just the z rotation counts. At 90
            // degrees its right side points along the camera's up and its top along the camera's
            // left.
            const float a = glm::radians(p.rotation.z);
            const Vec3 right = (camRight * std::cos(a) + camUp * std::sin(a)) * size;
            const Vec3 up = (camUp * std::cos(a) - camRight * std::sin(a)) * size;
            model = Mat4(Vec4(right, 0), Vec4(up, 0), Vec4(camFwd * size, 0), Vec4(pos, 1));
        }
        // Emission is scaled by the particle's alpha, so the glow fades together with the colour.
        PushInstance(g.texels, model, ToVec(look.props.albedo * col), ToVec(look.props.emission * col.a),
                     look.params);
        if (look.transparent) g.depth.push_back(DepthOf(pos));
        ++g.count;
        stats->triangles += static_cast<long long>(mesh->TriangleCount());
    }
    // The system counts as one visible renderer, however many instances its particles add.
    ++stats->visible;
    if (visibleOut) visibleOut->push_back(&pr);
}

// Turns the groups filled by Add into the frame's batches. Sorting works on indices, so the groups
// and their instance data stay where they are.
void RenderWorld::Builder::MakeBatches(DrawFrame& frame) {
    // Opaque groups first, grouped by shader and mesh; then transparent ones by order and from
    // far to near, their instances far to near too.
    std::vector<size_t> groupOrder(used);
    for (size_t i = 0; i < used; ++i) groupOrder[i] = i;
    std::vector<float> groupDepth(used, 0.0f);
    for (size_t i = 0; i < used; ++i) {
        const auto& g = groups[i];
        // A group is placed by its farthest instance; opaque groups store no depths and stay at 0.
        for (float d : g.depth) groupDepth[i] = std::max(groupDepth[i], d);
    }
    std::stable_sort(groupOrder.begin(), groupOrder.end(), [&](size_t x, size_t y) {
        const auto& a = groups[x];
        const auto& c = groups[y];
        if (a.transparent != c.transparent) return !a.transparent;
        if (!a.transparent) {
            // Batches that the backend may merge sit side by side.
            if (a.key.shader != c.key.shader) return a.key.shader < c.key.shader;
            if (a.key.texture != c.key.texture) return a.key.texture < c.key.texture;
            if (a.key.lut != c.key.lut) return a.key.lut < c.key.lut;
            if (a.key.blend != c.key.blend) return a.key.blend < c.key.blend;
            // Meshes small enough to merge come before the larger ones, so that a large one does
            // not break up a run of them.
            const bool am = a.key.mesh->VertexCount() <= kMergeMaxVertices;
            const bool cm = c.key.mesh->VertexCount() <= kMergeMaxVertices;
            if (am != cm) return am;
            return a.key.mesh < c.key.mesh;
        }
        // The sorting order outranks distance: order 0 at depth 20, order 0 at depth 5, then order
        // 1 at depth 50.
        if (a.key.order != c.key.order) return a.key.order < c.key.order;
        return groupDepth[x] > groupDepth[y];
    });

    // Batches read their group's values where they are: a big board's instances are not copied
    // once more.
    frame.batches.clear();
    for (size_t gi : groupOrder) {
        auto& g = groups[gi];
        if (g.count == 0) continue;
        Batch batch;
        batch.mesh = g.key.mesh;
        batch.texture = g.key.texture;
        batch.lut = g.key.lut;
        batch.shader = g.key.shader;
        batch.blend = g.key.blend;
        batch.skinned = g.key.skinned;
        batch.stride = g.stride;
        batch.count = g.count;
        // Points into the group, so the groups must stay unchanged until the backend has drawn the
        // frame.
        batch.instances = g.texels.data();
        if (g.transparent && g.count > 1) {
            order.resize(g.count);
            for (uint32_t i = 0; i < g.count; ++i) order[i] = i;
            // Instances at equal depth keep the order in which they were added, which keeps them
            // from swapping between frames.
            std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return g.depth[x] > g.depth[y]; });
            g.sorted.clear();
            // Copies whole instances in the sorted order: with a stride of 6, instance 2 is values
            // 12 to 17. The original values are left alone.
            for (uint32_t i : order)
                g.sorted.insert(g.sorted.end(), g.texels.begin() + static_cast<long>(i * g.stride),
                                g.texels.begin() + static_cast<long>((i + 1) * g.stride));
            batch.instances = g.sorted.data();
        }
        frame.batches.push_back(batch);
    }
    stats->batches = static_cast<int>(frame.batches.size());
    for (const Batch& x : frame.batches) stats->instances += static_cast<int>(x.count);
}

void RenderWorld::Render(const CameraView& view) {
    static const int sampler = Profiler::SamplerId("Camera.Render");
    ProfileScope sample(sampler);

    Builder& b = *builder_;
    // Begin comes before BeginPass and the Add calls, so that the groups and bones are ready for
    // this camera.
    b.Begin();
    RenderStats stats;
    stats.cameras = 1;

    DrawFrame frame;
    frame.view = view;
    frame.viewProjection = view.projection * view.view;
    b.BeginPass(view, frame, stats);
    // Needs the camera axes that BeginPass has just worked out.
    frame.mirrored = Mirrored(view, frame.viewProjection, b.camUp, b.camRight, b.camFwd);

    const size_t count = renderers_.size();
    for (size_t i = 0; i < count; ++i) {
        // Renderers lie wherever they were made, and after the driver's frame a big board's are
        // no longer in the caches: asking for them a little ahead lets several come at once.
        constexpr size_t kAhead = 16;
        if (i + kAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(renderers_[i + kAhead]);
            // Asks for one 64-byte cache line at a time over the size of a skinned renderer,
            // whatever the real kind. A prefetch is a hint and does not fault, so running past a
            // smaller object does no harm.
            for (size_t off = 0; off < sizeof(SkinnedMeshRenderer); off += 64) __builtin_prefetch(ahead + off);
        }
        b.Add(*renderers_[i]);
    }
    b.MakeBatches(frame);
    SetLighting(frame);
    // Set after the renderers are added, when the bone buffer has stopped growing; the frame
    // borrows it for the draw.
    frame.bones = &b.bones;

    if (!b.visibleOut) backend_->Draw(frame);
    // Replaces the numbers of the previous pass, also when the pass just collected renderers.
    passStats_ = stats;
}

}  // namespace engine
