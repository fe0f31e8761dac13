#pragma once
// Between the render world and a backend: one camera's batches, ready to draw. The render world
// culls, picks detail levels and groups renderers into instanced batches; a backend only draws
// them (the GL backend) or keeps count (the headless one). Not for game code.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"

namespace engine {

struct Picture;

namespace render_detail {

enum class ShaderKind { Lit, Unlit, Particle };

// Per-instance vertex attributes, four floats each. A mesh instance has six: three rows of its
// world matrix, albedo, emission, and (fresnel power, fresnel scale, glossiness, 0). A skinned
// instance has four: albedo, emission with the first blend-shape weight (/ 100) in w,
// (fresnel power, fresnel scale, glossiness, where its matrices start in the bone buffer), and
// (second blend-shape weight / 100, 0, 0, 0). Its matrices in the bone buffer: the renderer's
// own world matrix (three rows), then three rows per bone.
inline constexpr int kInstanceVec4s = 6;
inline constexpr int kSkinnedInstanceVec4s = 4;
// Blend shapes a backend applies on the GPU; further shapes are ignored (with one warning).
inline constexpr int kMaxGpuBlendShapes = 2;

// Software GL pays per draw and per instance: batches of tiny meshes (pictures, dots, flat links)
// are merged on the CPU into one buffer, and consecutive merged batches with the same state drawn
// at once. Bigger meshes are cheaper instanced, their vertices shaded by the driver. Up to this
// many vertices a mesh counts as tiny.
inline constexpr size_t kMergeMaxVertices = 32;

struct Batch;
bool Mergeable(const Batch& b);

struct Batch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;  // _MainTex, or null
    const Texture* lut = nullptr;      // _LUT of lit batches, or null
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool skinned = false;
    // The instances' values, `stride` four-float values each, held by the render world until
    // the pass is drawn.
    const Vec4* instances = nullptr;
    uint32_t count = 0;  // instances
    uint32_t stride = kInstanceVec4s;
};

// Merged vertices carry no lookup entry: batches with a lookup are drawn instanced.
inline bool Mergeable(const Batch& b) {
    return b.mesh && b.mesh->VertexCount() <= kMergeMaxVertices && !b.lut;
}

struct DrawFrame {
    CameraView view;
    Mat4 viewProjection{1.0f};
    // The projection mirrors the picture: front faces then wind counter-clockwise on screen.
    bool mirrored = false;
    Vec3 lightDirection{0, 0, 1};
    Color lightColor = Color::White();
    Color ambientSky, ambientGround, backgroundTop, backgroundBottom;
    const std::vector<Vec4>* bones = nullptr;
    std::vector<Batch> batches;  // opaque first, then transparent in drawing order
};

// What a backend holds in the driver's memory, in bytes: the pictures it was handed (with their
// smaller levels), mesh buffers, drawing targets (colour, depth, multisampled copies) and the
// interface's images. For the memory breakdown of a run; a headless backend holds none.
struct GpuMemory {
    uint64_t textures = 0, meshes = 0, targets = 0, interface = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // True when the backend really draws (screenshots, render-texture pixels).
    virtual bool Graphical() const = 0;
    virtual void BeginFrame() {}
    virtual void Draw(const DrawFrame& frame) = 0;
    virtual void EndFrame() {}
    // The picture last drawn to the screen, or into a render texture.
    virtual bool ReadScreen(Picture& out) = 0;
    virtual bool ReadTexture(const RenderTexture& texture, Picture& out) = 0;
    virtual GpuMemory Memory() const { return {}; }
};

// The backend that draws nothing.
std::unique_ptr<RenderBackend> MakeHeadlessBackend();

// Backend copies of meshes and textures are freed at the next frame after their owner goes.
void QueueMeshRelease(uint64_t meshId);
void QueueTextureRelease(uint64_t textureId);
std::vector<uint64_t> TakeMeshReleases();
std::vector<uint64_t> TakeTextureReleases();

}  // namespace render_detail
}  // namespace engine
