#pragma once
// What the scene backend keeps on the GPU for the resources it is handed: programs with their
// uniform places, meshes, textures and drawing targets, and the target helpers every pass uses.
#include "engine/render/gl/GlApi.h"

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture.h"

namespace engine::render_detail::glbackend {

struct Program {
    GLuint id = 0;
    // What it is linked from, on the first draw that needs it (GLBackend::Linked).
    std::string defines;
    const char* vertex = nullptr;
    const char* fragment = nullptr;
    bool failed = false;  // did not link: reported once, not tried again
    GLint viewProj = -1, bones = -1, mainTex = -1, hasTexture = -1;
    GLint cameraPos = -1, cameraForward = -1, ortho = -1, lightDir = -1, lightColor = -1;
    GLint ambientSky = -1, ambientGround = -1, cutoff = -1, pointScale = -1;
    GLint lut = -1, hasLut = -1;

    void Locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        bones = glGetUniformLocation(id, "uBones");
        mainTex = glGetUniformLocation(id, "uMainTex");
        hasTexture = glGetUniformLocation(id, "uHasTexture");
        cameraPos = glGetUniformLocation(id, "uCameraPos");
        cameraForward = glGetUniformLocation(id, "uCameraForward");
        ortho = glGetUniformLocation(id, "uOrtho");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambientSky = glGetUniformLocation(id, "uAmbientSky");
        ambientGround = glGetUniformLocation(id, "uAmbientGround");
        cutoff = glGetUniformLocation(id, "uCutoff");
        pointScale = glGetUniformLocation(id, "uPointScale");
        lut = glGetUniformLocation(id, "uLut");
        hasLut = glGetUniformLocation(id, "uHasLut");
    }
};

// The floats per vertex of CPU-merged batches.
constexpr int kBatchFloats = 18;
// Floats per point: position, size, colour, turn (cosine, sine, times the size's growth from
// the turn), emission, the picture's part.
constexpr int kPointFloats = 17;
// The point programs' variants, bits of their index.
constexpr int kPointTurn = 1, kPointEmission = 2;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    bool skinLayout = false;
    // A flat square facing -z with the whole picture over it: drawable as a point.
    bool square = false;
    float squareHalf = 0;
    Vec3 squareCenter{0};
    Vec4 squareUv{0, 0, 1, 1};  // the part of the picture over it (u, v, width, height)
    bool bad = false;  // refused once, with an error; not tried again until it changes
    uint64_t bytes = 0;  // of its buffers
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    uint64_t bytes = 0;  // with its smaller levels
};

// A drawing target: multisampled buffers, resolved into a texture that can be sampled.
struct Target {
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0, depthBits = 0;
    GLenum format = GL_RGBA8;
    GLuint sharedDepth = 0;  // a depth buffer attached to it that it does not own
};

GLenum InternalFormat(RenderTextureFormat f);
void FreeTarget(Target& t);
// (Re)creates `t` at the given size and format when it differs; false with `error` on failure.
bool EnsureTarget(Target& t, int w, int h, int samples, int depthBits, GLenum format, std::string& error);
inline GLuint DrawFbo(const Target& t) { return t.msFbo ? t.msFbo : t.fbo; }
// The driver's memory behind a target.
uint64_t TargetBytes(const Target& t);
// Resolves a multisampled target into its texture.
void Resolve(const Target& t);
// The target's picture, top row first.
bool ReadTarget(const Target& t, Picture& out);

}  // namespace engine::render_detail::glbackend
