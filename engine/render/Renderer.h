#pragma once
// Renderer components. A renderer draws while it is enabled on an object shown in the hierarchy;
// it holds settings only (mesh, materials, overrides), so copies made by Instantiate draw the
// same way without sharing anything with the backend.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class RendererKind { Mesh, Skinned, Particles };

class Renderer : public Component {
public:
    // A new renderer counts as a change of overrides: it may stand where one that was gone stood.
    Renderer() { ++propertyBlockChanges_; }
    Renderer(const Renderer& other);
    ~Renderer() override;

    // The material shared with every renderer that uses it; null draws the default material.
    const MaterialPtr& SharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialPtr material) { sharedMaterial_ = std::move(material); }
    // This renderer's own copy of its material, made on first use (later changes to the shared
    // material no longer reach it).
    MaterialPtr InstanceMaterial();
    // The material drawn with: the shared one, or the default.
    const Material& DrawMaterial() const;

    // Per-renderer overrides: the properties the block sets replace the material's, for this
    // renderer only. Setting an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }
    // Moves on with every SetPropertyBlock of any renderer: while it reads the same, every
    // renderer's overrides are as they were, and whoever keeps one up to date need not look.
    static unsigned long long PropertyBlockChanges() { return propertyBlockChanges_; }

    // Transparent renderers with a higher order draw later.
    int sortingOrder = 0;

    // The box around what the renderer draws, in world space.
    virtual Bounds WorldBounds() const = 0;
    virtual RendererKind Kind() const = 0;

    // Render world side: the renderer's slot while it is registered.
    int RenderSlot() const { return slot_; }
    void SetRenderSlot(int slot) { slot_ = slot; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPtr sharedMaterial_;
    MaterialPropertyBlock block_;
    inline static unsigned long long propertyBlockChanges_ = 0;
    bool ownsInstance_ = false;
    int slot_ = -1;
};

class Texture;

// A detail level: below `belowPixels` of projected size the renderer draws `mesh` instead, with
// `texture` as its _MainTex and the shader and blending of `material` when set (a picture
// standing in for detail too small to model); the colours stay those of the renderer's own
// material and overrides. A level without a mesh draws nothing: too small to see.
struct MeshLod {
    MeshPtr mesh;
    float belowPixels = 0;
    std::shared_ptr<Texture> texture;
    MaterialPtr material;
};

// The level among `lods` for a projected size: the one with the smallest limit above it, or
// null for the renderer's own mesh.
const MeshLod* PickLod(const std::vector<MeshLod>& lods, float pixels);

class MeshRenderer : public ComponentT<MeshRenderer, Renderer> {
public:
    MeshPtr mesh;
    // Cheaper meshes for small projected sizes, any order.
    std::vector<MeshLod> lods;

    Bounds WorldBounds() const override;
    RendererKind Kind() const override { return RendererKind::Mesh; }
};

class SkinnedMeshRenderer : public ComponentT<SkinnedMeshRenderer, Renderer> {
public:
    MeshPtr sharedMesh;
    // One bone object per bind pose of the mesh; a missing bone holds its vertices where the
    // renderer's own object puts them.
    std::vector<Ref<SceneObject>> bones;
    // Cheaper meshes for small projected sizes; each must have the bind poses of sharedMesh.
    std::vector<MeshLod> lods;

    // Weights run from 0 to 100 (more exaggerates the shape). Indices outside the mesh's blend
    // shapes are ignored; a weight that is not a number reads as 0.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    const std::vector<float>& BlendShapeWeights() const { return weights_; }

    Bounds WorldBounds() const override;
    RendererKind Kind() const override { return RendererKind::Skinned; }
    // The box around the skinned mesh, from where its bones are (no matrices multiplied).
    Bounds SkinnedBounds() const;
    // World matrix of each bone times its bind pose, as the vertices are skinned. Given a mesh
    // (sharedMesh or one of its detail levels), only the bones its vertices use are computed,
    // the others left zero.
    void SkinMatrices(std::vector<Mat4>& out, const Mesh* only = nullptr) const;

    void RemapRefs(RefRemapper& r) override { r(bones); }

private:
    float Reach() const;

    std::vector<float> weights_;
    // How far the mesh reaches from its bones, for cheap bounds; recomputed when it changes.
    mutable float reach_ = -1;
    mutable uint64_t reachMesh_ = 0;
    mutable uint32_t reachVersion_ = 0;
};

}  // namespace engine
