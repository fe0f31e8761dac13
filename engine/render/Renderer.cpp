#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/render/RenderWorld.h"

namespace engine {

Renderer::Renderer(const Renderer& o)
    : Component(o), sortingOrder(o.sortingOrder), sharedMaterial_(o.sharedMaterial_), block_(o.block_) {
    // A copy made from a renderer with its own material instance gets its own instance too.
    if (o.ownsInstance_ && sharedMaterial_) {
        sharedMaterial_ = sharedMaterial_->Clone();
        ownsInstance_ = true;
    }
}

Renderer::~Renderer() {
    if (slot_ >= 0) RenderWorld::Get().Unregister(this);
}

MaterialPtr Renderer::InstanceMaterial() {
    if (!ownsInstance_) {
        sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : Material::Default()->Clone();
        ownsInstance_ = true;
    }
    return sharedMaterial_;
}

const Material& Renderer::DrawMaterial() const {
    return sharedMaterial_ ? *sharedMaterial_ : *Material::Default();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }

void Renderer::OnEnable() { RenderWorld::Get().Register(this); }
void Renderer::OnDisable() { RenderWorld::Get().Unregister(this); }

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {GetTransform().Position(), GetTransform().Position()};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorld());
}

const Mesh* MeshRenderer::MeshForPixels(float pixels) const {
    const Mesh* best = mesh.get();
    float bestLimit = 1e30f;
    for (const MeshLod& l : lods)
        if (l.mesh && pixels < l.belowPixels && l.belowPixels < bestLimit) {
            best = l.mesh.get();
            bestLimit = l.belowPixels;
        }
    return best;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || (sharedMesh && index >= sharedMesh->BlendShapeCount()) || index > 255) return;
    if (!std::isfinite(weight)) weight = 0;
    if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0;
    return weights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SkinMatrices(std::vector<Mat4>& out) const {
    out.clear();
    if (!sharedMesh) return;
    const Mat4& own = GetTransform().LocalToWorld();
    out.reserve(sharedMesh->bindPoses.size());
    for (size_t i = 0; i < sharedMesh->bindPoses.size(); ++i) {
        SceneObject* bone = i < bones.size() ? bones[i].Get() : nullptr;
        out.push_back(bone ? bone->GetTransform().LocalToWorld() * sharedMesh->bindPoses[i] : own);
    }
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    if (!sharedMesh) return {GetTransform().Position(), GetTransform().Position()};
    std::vector<Mat4> skin;
    SkinMatrices(skin);
    if (skin.empty()) return sharedMesh->GetBounds().Transformed(GetTransform().LocalToWorld());
    // The union of the rest box carried by every bone: loose, but never clips a bent mesh.
    Bounds b = sharedMesh->GetBounds().Transformed(skin[0]);
    for (size_t i = 1; i < skin.size(); ++i) {
        Bounds bi = sharedMesh->GetBounds().Transformed(skin[i]);
        b.Encapsulate(bi.min);
        b.Encapsulate(bi.max);
    }
    return b;
}

}  // namespace engine
