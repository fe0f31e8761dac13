/*
 * Holds what renderers need for drawing: their material and overrides, the choice of detail level,
 * and for skinned meshes the bone matrices and world bounds. Enabling a renderer registers it with
 * the render world and disabling takes it out. Skinned bounds come from the bone positions, padded
 * by a reach measured once per mesh version. Skin matrices can be limited to the bones a given
 * mesh uses, looked up in a cache shared by all skinned renderers.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/RenderWorld.h"

namespace engine {

// The slot is not copied and stays -1; with the original's slot, Register would take the copy for
// one already listed.
Renderer::Renderer(const Renderer& o)
    : Component(o), sortingOrder(o.sortingOrder), sharedMaterial_(o.sharedMaterial_), block_(o.block_) {
    ++propertyBlockChanges_;
    // A copy made from a renderer with its own material instance gets its own instance too.
    if (o.ownsInstance_ && sharedMaterial_) {
        sharedMaterial_ = sharedMaterial_->Clone();
        ownsInstance_ = true;
    }
}

Renderer::~Renderer() {
    // The render world holds plain pointers, so a renderer still listed has to leave before its
    // memory goes.
    if (slot_ >= 0) RenderWorld::Get().Unregister(this);
}

MaterialPtr Renderer::InstanceMaterial() {
    if (!ownsInstance_) {
        // The clone replaces the shared pointer, so DrawMaterial picks it up as well. Without a
        // material the default is cloned, which keeps changes made through the result out of the
        // default itself.
        sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : Material::Default()->Clone();
        ownsInstance_ = true;
    }
    return sharedMaterial_;
}

const Material& Renderer::DrawMaterial() const {
    return sharedMaterial_ ? *sharedMaterial_ : *Material::Default();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    // Counts even when the new block equals the old one.
    ++propertyBlockChanges_;
}
void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }

void Renderer::OnEnable() { RenderWorld::Get().Register(this); }
void Renderer::OnDisable() { RenderWorld::Get().Unregister(this); }

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {GetTransform().Position(), GetTransform().Position()};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorld());
}

// With limits 50 and 20, a size of 10 picks the 20 level, 30 picks the 50 level, and exactly 50
// gives null because the comparison is strict. Of equal limits the first wins. The result points
// into lods, so it lasts only while that vector is unchanged.
const MeshLod* PickLod(const std::vector<MeshLod>& lods, float pixels) {
    const MeshLod* best = nullptr;
    for (const MeshLod& l : lods)
        if (pixels < l.belowPixels && (!best || l.belowPixels < best->belowPixels)) best = &l;
    return best;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // Without a mesh only the cap of 255 applies, so weights can be set before the mesh is.
    if (index < 0 || (sharedMesh && index >= sharedMesh->BlendShapeCount()) || index > 255) return;
    if (!std::isfinite(weight)) weight = 0;
    // The list grows only as far as the highest index set: index 3 on an empty list makes four
    // entries, the first three 0. GetBlendShapeWeight reads 0 past the end.
    if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0;
    return weights_[static_cast<size_t>(index)];
}

// Takes each vertex's distance to the nearest bone that has weight on it, adds its blend shape
// offsets, and keeps the largest sum. A vertex 0.3 from one bone and 0.5 from another, with
// offsets of length 0.1, counts as 0.4.
float SkinnedMeshRenderer::Reach() const {
    if (!sharedMesh) return 0;
    // reach_ starts at -1, so the first call always measures; after that a different mesh or a new
    // version does.
    if (reach_ >= 0 && reachMesh_ == sharedMesh->Id() && reachVersion_ == sharedMesh->Version()) return reach_;
    const Mesh& m = *sharedMesh;
    std::vector<Vec3> bindPositions;
    // A bind pose takes mesh space to bone space, so the translation of its inverse is where the
    // bone sat in the mesh at rest.
    for (const Mat4& bp : m.bindPoses) bindPositions.push_back(Vec3(glm::inverse(bp)[3]));
    float reach = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vec3 v = m.vertices[i];
        // Blend shapes can push a vertex out; count their full offsets.
        float push = 0;
        for (const BlendShape& s : m.blendShapes)
            if (i < s.deltaVertices.size()) push += glm::length(s.deltaVertices[i]);
        float nearest = 1e30f;
        if (i < m.boneWeights.size())
            for (size_t k = 0; k < 4; ++k) {
                const int b = m.boneWeights[i].index[k];
                if (m.boneWeights[i].weight[k] > 0 && b >= 0 && static_cast<size_t>(b) < bindPositions.size())
                    nearest = std::min(nearest, glm::length(v - bindPositions[static_cast<size_t>(b)]));
            }
        // No usable bone was found; the distance from the mesh's origin stands in.
        if (nearest > 1e29f) nearest = glm::length(v);
        reach = std::max(reach, nearest + push);
    }
    reach_ = reach;
    reachMesh_ = m.Id();
    reachVersion_ = m.Version();
    return reach_;
}

namespace {
// Which bones a mesh's vertices use, kept per mesh version.
const std::vector<uint8_t>& UsedBones(const Mesh& m) {
    struct Entry {
        uint32_t version = 0;
        std::vector<uint8_t> used;
    };
    static auto* cache = new std::unordered_map<uint64_t, Entry>();
    // A board's links mostly draw one mesh: the entry asked for last is tried first (entries
    // stay where they are in the map).
    static Entry* last = nullptr;
    static uint64_t lastId = 0;
    if (last && lastId == m.Id() && last->version == m.Version()) return last->used;
    Entry& e = (*cache)[m.Id()];
    last = &e;
    lastId = m.Id();
    if (e.version != m.Version()) {
        e.version = m.Version();
        // Clears the flags of the previous version and sizes the list to the bind poses; weights
        // naming a bone outside that range are skipped below.
        e.used.assign(m.bindPoses.size(), 0);
        for (const BoneWeight& w : m.boneWeights)
            for (size_t k = 0; k < 4; ++k)
                if (w.weight[k] > 0 && w.index[k] >= 0 && static_cast<size_t>(w.index[k]) < e.used.size())
                    e.used[static_cast<size_t>(w.index[k])] = 1;
    }
    return e.used;
}
}  // namespace

Bounds SkinnedMeshRenderer::SkinnedBounds() const {
    const Mat4& own = GetTransform().LocalToWorld();
    if (!sharedMesh) return {Vec3(own[3]), Vec3(own[3])};
    Bounds b{Vec3(own[3]), Vec3(own[3])};
    float scale2 = 0;
    bool first = true;
    for (size_t i = 0; i < sharedMesh->bindPoses.size(); ++i) {
        SceneObject* bone = i < bones.size() ? bones[i].Get() : nullptr;
        // A missing bone counts at the renderer's own object, matching where SkinMatrices puts its
        // vertices.
        const Mat4& world = bone ? bone->GetTransform().LocalToWorld() : own;
        const Vec3 p(world[3]);
        // The box restarts at the first bone, so the renderer's own position does not stretch it.
        if (first) b = {p, p};
        else b.Encapsulate(p);
        first = false;
        // The longest squared axis of any bone matrix, with the root taken once at the end. A bone
        // scaled by 2 gives 4, and a reach of 0.4 then pads the box by 0.8.
        scale2 = std::max({scale2, glm::dot(Vec3(world[0]), Vec3(world[0])), glm::dot(Vec3(world[1]), Vec3(world[1])),
                           glm::dot(Vec3(world[2]), Vec3(world[2]))});
    }
    // No bones: the mesh where the renderer's object puts it.
    if (first) return sharedMesh->GetBounds().Transformed(own);
    // Every vertex lies within the mesh's reach of one of its bones.
    const Vec3 pad(Reach() * std::sqrt(scale2));
    return {b.min - pad, b.max + pad};
}

void SkinnedMeshRenderer::SkinMatrices(std::vector<Mat4>& out, const Mesh* only) const {
    out.clear();
    if (!sharedMesh) return;
    const Mat4& own = GetTransform().LocalToWorld();
    const size_t n = sharedMesh->bindPoses.size();
    const std::vector<uint8_t>* used = only ? &UsedBones(*only) : nullptr;
    // The list was emptied above, so resizing writes zero into every entry; otherwise skipped
    // bones would keep matrices from the previous call.
    out.resize(n, Mat4(0.0f));
    for (size_t i = 0; i < n; ++i) {
        // Entries keep the bone numbering of sharedMesh, so a skipped bone leaves its place zero
        // instead of closing the gap.
        if (used && (i >= used->size() || !(*used)[i])) continue;
        SceneObject* bone = i < bones.size() ? bones[i].Get() : nullptr;
        // A missing bone: the vertex stays in its rest place on the renderer's own object.
        out[i] = bone ? bone->GetTransform().LocalToWorld() * sharedMesh->bindPoses[i] : own;
    }
}

Bounds SkinnedMeshRenderer::WorldBounds() const { return SkinnedBounds(); }

}  // namespace engine
