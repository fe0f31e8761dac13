/*
 * Draws the render world's batches with OpenGL and composes the frame that is shown and read back.
 * BeginFrame frees the copies whose owners are gone and switches to the other pair of screen
 * targets; Draw then runs per camera, and EndFrame smooths the scene into the final target, puts
 * overlay and interface on top and copies it to the window if asked. Within a pass, tiny meshes
 * gather in CPU buffers as points or triangles under one pending state, which FlushMerged draws
 * when the state changes or an instanced draw comes, so the batches' order holds. Meshes and
 * textures are uploaded at first use and again when their version changes. The OpenGL context must
 * be current for all of this, the destructor included.
 */
#include "engine/render/GLBackend.h"

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/GlGpuTimer.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiGlRenderer.h"

namespace engine::render_detail {

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders. One source, specialised by defines: LIT / UNLIT / PARTICLE, and SKINNED.

const char* kVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#if defined(PRETRANSFORMED)
layout(location = 4) in vec3 aEmission;
layout(location = 5) in vec3 aParams;
#elif defined(SKINNED)
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec3 aShape0Pos;
layout(location = 7) in vec3 aShape0Nrm;
layout(location = 8) in vec3 aShape1Pos;
layout(location = 9) in vec3 aShape1Nrm;
layout(location = 10) in vec4 iAlbedo;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iParams;
layout(location = 13) in vec4 iExtra;
uniform samplerBuffer uBones;
#else
layout(location = 10) in vec4 iRow0;
layout(location = 11) in vec4 iRow1;
layout(location = 12) in vec4 iRow2;
layout(location = 13) in vec4 iAlbedo;
layout(location = 14) in vec4 iEmission;
layout(location = 15) in vec4 iParams;
#endif
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vEmission;  // w: the packed lighting parameters
#ifdef TILED
flat out float vFill;
#endif
// Fresnel power (to 10), fresnel scale (to 2) and glossiness in one float, eight bits each:
// every value passed from vertex to fragment costs software GL setup work per triangle.
float PackParams(vec3 p) {
    return floor(clamp(p.x, 0.0, 10.2) * 25.0 + 0.5) * 65536.0 + floor(clamp(p.y, 0.0, 2.0) * 127.0 + 0.5) * 256.0
         + floor(clamp(p.z, 0.0, 1.0) * 255.0 + 0.5);
}
void main() {
#ifdef PRETRANSFORMED
    // Batched on the CPU: already in world space, instance values in every vertex.
    vWorld = aPosition;
    vNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    vEmission = vec4(aEmission, PackParams(aParams));
#ifdef TILED
    vFill = aParams.x;
#endif
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
#else
    vec3 p = aPosition;
    vec3 n = aNormal;
#ifdef SKINNED
    p += aShape0Pos * iEmission.w + aShape1Pos * iExtra.x;
    n += aShape0Nrm * iEmission.w + aShape1Nrm * iExtra.x;
    int base = int(iParams.w + 0.5);
    vec4 r0, r1, r2;
    float total = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
    if (total > 0.0) {
        // Weights come sorted, heaviest first: most vertices need one or two bones.
        int o = base + 3 + int(aBones.x + 0.5) * 3;
        r0 = aWeights.x * texelFetch(uBones, o);
        r1 = aWeights.x * texelFetch(uBones, o + 1);
        r2 = aWeights.x * texelFetch(uBones, o + 2);
        if (aWeights.y > 0.0) {
            o = base + 3 + int(aBones.y + 0.5) * 3;
            r0 += aWeights.y * texelFetch(uBones, o);
            r1 += aWeights.y * texelFetch(uBones, o + 1);
            r2 += aWeights.y * texelFetch(uBones, o + 2);
        }
        if (aWeights.z > 0.0) {
            o = base + 3 + int(aBones.z + 0.5) * 3;
            r0 += aWeights.z * texelFetch(uBones, o);
            r1 += aWeights.z * texelFetch(uBones, o + 1);
            r2 += aWeights.z * texelFetch(uBones, o + 2);
            if (aWeights.w > 0.0) {
                o = base + 3 + int(aBones.w + 0.5) * 3;
                r0 += aWeights.w * texelFetch(uBones, o);
                r1 += aWeights.w * texelFetch(uBones, o + 1);
                r2 += aWeights.w * texelFetch(uBones, o + 2);
            }
        }
        r0 /= total;
        r1 /= total;
        r2 /= total;
    } else {
        r0 = texelFetch(uBones, base);
        r1 = texelFetch(uBones, base + 1);
        r2 = texelFetch(uBones, base + 2);
    }
#else
    vec4 r0 = iRow0, r1 = iRow1, r2 = iRow2;
#endif
    vec4 hp = vec4(p, 1.0);
    vWorld = vec3(dot(r0, hp), dot(r1, hp), dot(r2, hp));
    // Normals through the cofactor matrix: right under any scale, cheap per vertex.
    vec3 c0 = vec3(r0.x, r1.x, r2.x);
    vec3 c1 = vec3(r0.y, r1.y, r2.y);
    vec3 c2 = vec3(r0.z, r1.z, r2.z);
    vec3 wn = cross(c1, c2) * n.x + cross(c2, c0) * n.y + cross(c0, c1) * n.z;
    if (dot(c0, cross(c1, c2)) < 0.0) wn = -wn;
    vNormal = wn;
    vUv = aUv;
    vColor = aColor * iAlbedo;
    vEmission = vec4(iEmission.rgb, PackParams(iParams.xyz));
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
#endif
)";

// The lit branch undoes PackParams. Power 3, scale 0.5 and glossiness 0.8 pack as 75 * 65536 + 64
// * 256 + 204 = 4931788, and come back as 75 / 25, 64 / 127 and 204 / 255. The largest packed
// value, 16776959, lies below 2^24, so a float holds it exactly; it is passed flat because a blend
// of two packed values would mean nothing. The tiled branch passes its own gradients because fract
// jumps at each cell's edge, where automatic ones would pick a far too small picture level.
const char* kFragmentSource = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vEmission;
#ifdef TILED
flat in float vFill;
#endif
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform float uCutoff;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uOrtho;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec4 oColor;
void main() {
#ifdef TILED
    // A row of pictures one cell apart: u counts cells from the row's left edge, and each
    // picture takes the first vFill of its cell. The gaps between them are not drawn.
    float f = fract(vUv.x);
    if (f > vFill) discard;
    vec4 tex = textureGrad(uMainTex, vec2(f / vFill, vUv.y), vec2(dFdx(vUv.x) / vFill, dFdx(vUv.y)),
                           vec2(dFdy(vUv.x) / vFill, dFdy(vUv.y)));
#else
    vec4 tex = texture(uMainTex, vUv);
#endif
#ifdef PARTICLE
    // Without a picture a particle is a soft round dot.
    float d = length(vUv - vec2(0.5)) * 2.0;
    float shapeAlpha = uHasTexture == 1 ? tex.a : 1.0 - smoothstep(0.55, 1.0, d);
    vec3 tint = uHasTexture == 1 ? tex.rgb : vec3(1.0);
    oColor = vec4(vColor.rgb * tint + vEmission.rgb, vColor.a * shapeAlpha);
#elif defined(LIT)
    vec4 base = vColor * tex;
    // Pictures standing in for small objects have clear corners; with multisampling their
    // alpha becomes coverage, so the edges stay smooth.
    if (uHasTexture == 1 && base.a < uCutoff) discard;
    vec3 N = normalize(vNormal);
    vec3 V = uOrtho == 1 ? -uCameraForward : normalize(uCameraPos - vWorld);
    vec3 L = -uLightDir;
    float ndl = dot(N, L);
    // Wrapped diffuse: the shadow side stays coloured, as a casual game's toys do.
    float diffuse = clamp(ndl * 0.55 + 0.45, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    float pk = vEmission.w;
    float gloss = mod(pk, 256.0) / 255.0;
    float rimScale = mod(floor(pk / 256.0), 256.0) / 127.0;
    float rimPower = floor(pk / 65536.0) / 25.0;
    vec3 H = normalize(L + V);
    float spec = pow(max(dot(N, H), 0.0), mix(10.0, 90.0, gloss)) * gloss * 0.6 * smoothstep(-0.1, 0.2, ndl);
    float facing = clamp(dot(N, V), 0.0, 1.0);
    float rim = pow(1.0 - facing, max(rimPower, 0.05)) * rimScale;
    vec3 c = base.rgb * (ambient * 0.5 + uLightColor * diffuse * 0.72)
           + uLightColor * spec
           + rim * mix(vec3(1.0), base.rgb, 0.25)
           + vEmission.rgb;
    oColor = vec4(c, base.a);
#else
    vec4 base = vColor * tex;
    if (uHasTexture == 1 && base.a < uCutoff) discard;
    oColor = base + vec4(vEmission.rgb, 0.0);
#endif
}
)";

// Tiny camera-facing pictures as points: one vertex each instead of four. Software GL sets up
// every value passed to the fragments once per point, so the turn and the emission are only
// passed by the variants (TURN, EMISSION) of the points that have them.
const char* kPointVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTurn;
layout(location = 4) in vec3 aEmission;
layout(location = 5) in vec4 aUvRect;
uniform mat4 uViewProj;
uniform float uPointScale;
flat out vec4 vColor;
flat out vec4 vUvRect;
#ifdef EMISSION
flat out vec3 vEmission;
#endif
#ifdef TURN
flat out vec2 vTurn;
#endif
void main() {
    vUvRect = aUvRect;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    gl_PointSize = max(1.0, aSize * uPointScale / gl_Position.w);
    vColor = aColor;
#ifdef EMISSION
    vEmission = aEmission;
#endif
#ifdef TURN
    vTurn = aTurn;
#endif
}
)";

// vTurn is cosine and sine times the growth of the point. For a turn of 45 degrees the growth is
// 1.414 and vTurn is (1, 1): the middle of the point's right edge, p = (0.5, 0), then maps to uv
// (1, 0), a corner of the picture, as it should for a square standing on its corner. The cutoff
// test has no texture check here, so Apply must pass 0 for points without a texture.
const char* kPointFragment = R"(
flat in vec4 vColor;
flat in vec4 vUvRect;
#ifdef EMISSION
flat in vec3 vEmission;
#endif
#ifdef TURN
flat in vec2 vTurn;
#endif
uniform sampler2D uMainTex;
uniform float uCutoff;
out vec4 oColor;
void main() {
    // Points count from the top left; pictures from the bottom left.
    vec2 uv = vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y);
#ifdef TURN
    // Turned with the object: vTurn is its cosine and sine times the point's size over the
    // square's, and the point's corners beyond the picture are left out.
    vec2 p = uv - 0.5;
    uv = vec2(vTurn.x * p.x + vTurn.y * p.y, -vTurn.y * p.x + vTurn.x * p.y) + 0.5;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) discard;
#endif
    vec4 c = vColor * texture(uMainTex, vUvRect.xy + uv * vUvRect.zw);
    if (c.a < uCutoff) discard;
#ifdef EMISSION
    c.rgb += vEmission;
#endif
    oColor = c;
}
)";

// Edge smoothing of the finished picture (the well-known fast approximate method): software GL
// pays for multisampling on the main thread, a full-screen pass costs it nothing there.
const char* kSmoothFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 oColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 nw = texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    vec3 m = texture(uScene, vUv).rgb;
    float lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se), lm = Luma(m);
    float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * (0.25 / 8.0), 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lb = Luma(b);
    oColor = vec4((lb < lmin || lb > lmax) ? a : b, 1.0);
}
)";

// Vertex numbers 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), which land on (-1, -1), (3, -1)
// and (-1, 3): one triangle that covers the whole screen, with vUv running from 0 to 1 over the
// visible part. It reads no vertex data, so it is drawn with an empty vertex array. The smoothing
// pass uses it too.
const char* kBackgroundVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// uAspect is (1, height / width), so distances count in widths of the picture and the glow stays
// round on a screen of any shape.
const char* kBackgroundFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec2 uAspect;
out vec4 oColor;
void main() {
    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, vUv.y));
    // A faint glow in the middle keeps the board the brightest thing on screen.
    vec2 q = (vUv - vec2(0.5, 0.55)) * uAspect;
    c += vec3(0.06) * (1.0 - smoothstep(0.0, 0.9, length(q)));
    oColor = vec4(c, 1.0);
}
)";

// A linked program with the places of its uniforms. Locate must run after linking. A uniform the
// program lacks gets -1, which OpenGL ignores in glUniform calls, so Apply can set the same list
// for lit, unlit, particle, row and point programs.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, bones = -1, mainTex = -1, hasTexture = -1;
    GLint cameraPos = -1, cameraForward = -1, ortho = -1, lightDir = -1, lightColor = -1;
    GLint ambientSky = -1, ambientGround = -1, cutoff = -1, pointScale = -1;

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
    }
};

// The floats per vertex of CPU-merged batches.
constexpr int kBatchFloats = 18;
// Floats per point: position, size, colour, turn (cosine, sine, times the size's growth from
// the turn), emission, the picture's part.
constexpr int kPointFloats = 17;
// The point programs' variants, bits of their index.
constexpr int kPointTurn = 1, kPointEmission = 2;

// The driver's copy of one mesh plus what was learnt about it at upload. It has no destructor:
// FreeMesh must run before an entry is dropped, or the OpenGL objects stay behind.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    bool skinLayout = false;
    // A flat square facing -z with the whole picture over it: drawable as a point.
    bool square = false;
    // Half the side in the mesh's own units; AppendPoints multiplies it by the instance's scale.
    float squareHalf = 0;
    Vec3 squareCenter{0};
    Vec4 squareUv{0, 0, 1, 1};  // the part of the picture over it (u, v, width, height)
    bool bad = false;  // refused once, with an error; not tried again until it changes
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
};

// A drawing target: multisampled buffers, resolved into a texture that can be sampled.
struct Target {
    // With multisampling, msFbo is drawn into and carries the depth, and fbo just receives the
    // resolved colour. Without it the three ms names are 0 and fbo is drawn into directly, with
    // its own depth buffer.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0, depthBits = 0;
    GLenum format = GL_RGBA8;
};

GLenum InternalFormat(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::ARGB32: return GL_RGBA8;
        case RenderTextureFormat::ARGBHalf: return GL_RGBA16F;
        case RenderTextureFormat::RGB565: return GL_RGB565;
        case RenderTextureFormat::R8: return GL_R8;
    }
    // Reached just by a value outside the enumerators.
    return GL_RGBA8;
}

// Resetting the struct clears the names as well, so a second call does nothing and EnsureTarget
// sees from fbo == 0 that it has to build.
void FreeTarget(Target& t) {
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
    if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Makes `t` match the request, keeping its contents when nothing differs and rebuilding it empty
// otherwise. On failure it returns false with a message, and `t` is left freed. Building ends with
// framebuffer 0 bound while the early return leaves the binding alone, so callers bind the
// framebuffer they want afterwards.
bool EnsureTarget(Target& t, int w, int h, int samples, int depthBits, GLenum format, std::string& error) {
    if (t.fbo && t.width == w && t.height == h && t.samples == samples && t.depthBits == depthBits &&
        t.format == format)
        return true;
    FreeTarget(t);
    t.width = w;
    t.height = h;
    t.samples = samples;
    t.depthBits = depthBits;
    t.format = format;
    const GLenum depthFormat = depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;

    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // No pixels are passed, yet OpenGL still demands a layout and type that go with the internal
    // format, hence the cases.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0,
                 format == GL_R8 ? GL_RED : format == GL_RGB565 ? GL_RGB : GL_RGBA,
                 format == GL_RGBA16F ? GL_HALF_FLOAT : format == GL_RGB565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE,
                 nullptr);
    // The default minifying filter expects smaller levels. This texture has none, and sampling it
    // would give black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // A multisampled target gets its depth buffer further down, on msFbo: all attachments of a
    // framebuffer need the same sample count.
    if (samples <= 1 && depthBits > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the drawing target of " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete";
        FreeTarget(t);
        return false;
    }
    if (samples > 1) {
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        if (depthBits > 0) {
            glGenRenderbuffers(1, &t.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Multisampling is a nicety: draw without it rather than not at all.
            glDeleteFramebuffers(1, &t.msFbo);
            glDeleteRenderbuffers(1, &t.msColor);
            if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
            t.msFbo = t.msColor = t.msDepth = 0;
            t.samples = 1;
            // fbo was built without depth because the samples were to carry it. Now that it is
            // drawn into directly, it needs its own.
            if (depthBits > 0) {
                glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
                glGenRenderbuffers(1, &t.depth);
                glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
                glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// The framebuffer to draw into. Reading and sampling go through fbo and its texture instead, after
// Resolve.
GLuint DrawFbo(const Target& t) { return t.msFbo ? t.msFbo : t.fbo; }

// Averages the samples into the texture. Both rectangles must have the same size, as OpenGL does
// not scale while resolving. Depth is not copied. A target without multisampling already has its
// colour in place.
void Resolve(const Target& t) {
    if (!t.msFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the resolved colour, so a multisampled target must have gone through Resolve first. The
// call waits until the drawing is finished. OpenGL hands rows from the bottom up while a Picture
// starts at the top, hence the flip. It returns false, with `out` untouched, if the target was not
// built.
bool ReadTarget(const Target& t, Picture& out) {
    if (!t.fbo) return false;
    out = Picture(t.width, t.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.FlipVertically();
    return true;
}

class GLBackend : public GLRenderBackend {
public:
    explicit GLBackend(const GLBackendOptions& o) : options_(o) {}
    ~GLBackend() override { Free(); }

    // Builds the programs, buffers and vertex arrays that live as long as the backend. It can stop
    // halfway with a message in `error`; the destructor then frees what was made, since Free skips
    // names that are still 0.
    bool Init(std::string& error) {
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) +
                    "." + std::to_string(epoxy_gl_version() % 10);
            return false;
        }
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A request the driver cannot meet is lowered: 8 samples become 4 where the driver offers
        // at most 4.
        options_.samples = std::clamp(options_.samples, 1, std::max(1, static_cast<int>(maxSamples)));
        // Draw indexes programs_ with the value of ShaderKind, so this order must follow the enum.
        // The variants' order, instanced, skinned, merged, is the second index Draw computes.
        const char* kinds[3] = {"#define LIT\n", "#define UNLIT\n", "#define PARTICLE\n"};
        const char* variants[3] = {"", "#define SKINNED\n", "#define PRETRANSFORMED\n"};
        for (int k = 0; k < 3; ++k)
            for (int s = 0; s < 3; ++s) {
                std::string defines = std::string(kinds[k]) + variants[s];
                Program& p = programs_[k][s];
                p.id = gl::LinkProgram(defines, kVertexSource, kFragmentSource, error);
                if (!p.id) return false;
                p.Locate();
            }
        rowProgram_.id = gl::LinkProgram("#define UNLIT\n#define PRETRANSFORMED\n#define TILED\n", kVertexSource,
                                         kFragmentSource, error);
        if (!rowProgram_.id) return false;
        rowProgram_.Locate();
        // The index is the set of variant bits: 1 has the turn, 2 the emission, 3 both.
        for (int v = 0; v < 4; ++v) {
            Program& p = pointPrograms_[v];
            const std::string defines = std::string(v & kPointTurn ? "#define TURN\n" : "") +
                                        (v & kPointEmission ? "#define EMISSION\n" : "");
            p.id = gl::LinkProgram(defines, kPointVertex, kPointFragment, error);
            if (!p.id) return false;
            p.Locate();
        }
        GLfloat pointRange[2] = {1, 1};
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
        // The largest point the driver draws. AppendPoints leaves bigger squares to the merged
        // triangles.
        maxPointSize_ = pointRange[1];
        glGenVertexArrays(1, &pointVao_);
        glGenBuffers(1, &pointVbo_);
        glBindVertexArray(pointVao_);
        glBindBuffer(GL_ARRAY_BUFFER, pointVbo_);
        {
            const GLsizei pstride = kPointFloats * sizeof(float);
            // Floats per attribute in the order AppendPoints writes them: size at 3, colour at 4,
            // turn at 8, emission at 10, the picture's part at 13. They add up to kPointFloats,
            // 17, and must change together with it, the writer and the inputs of kPointVertex.
            const int psizes[6] = {3, 1, 4, 2, 3, 4};
            for (GLuint loc = 0, off = 0; loc < 6; off += static_cast<GLuint>(psizes[loc]), ++loc) {
                glEnableVertexAttribArray(loc);
                glVertexAttribPointer(loc, psizes[loc], GL_FLOAT, GL_FALSE, pstride,
                                      reinterpret_cast<void*>(static_cast<uintptr_t>(off) * sizeof(float)));
            }
        }
        glBindVertexArray(0);
        smooth_ = gl::LinkProgram("", kBackgroundVertex, kSmoothFragment, error);
        if (!smooth_) return false;
        background_ = gl::LinkProgram("", kBackgroundVertex, kBackgroundFragment, error);
        if (!background_) return false;
        overlay_ = gl::LinkProgram("", gl::kScreenVertex, gl::kScreenFragment, error);
        if (!overlay_) return false;

        glGenVertexArrays(1, &emptyVao_);
        glGenBuffers(1, &instanceVbo_);
        glGenBuffers(1, &boneBuffer_);
        glBindBuffer(GL_TEXTURE_BUFFER, boneBuffer_);
        // Room for one four-float value, so the buffer texture has storage behind it from the
        // start. boneCapacity_ stays 0, and the first real upload allocates anew.
        glBufferData(GL_TEXTURE_BUFFER, 16, nullptr, GL_STREAM_DRAW);
        glGenTextures(1, &boneTexture_);
        glBindTexture(GL_TEXTURE_BUFFER, boneTexture_);
        // The texture is tied to the buffer object and not to its present storage, so it goes on
        // working after Upload has given the buffer a larger one.
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, boneBuffer_);

        // Bound wherever a texture is missing. Sampling it multiplies by one, so the shaders need
        // no variant without a texture.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenVertexArrays(1, &overlayVao_);
        glGenBuffers(1, &overlayVbo_);
        glGenBuffers(1, &overlayIbo_);
        glBindVertexArray(overlayVao_);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
        // The index buffer's binding is part of the vertex array's state: it must be made while
        // the array is bound, and is then restored with it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
        const GLsizei stride = sizeof(OverlayVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
        glGenVertexArrays(1, &batchVao_);
        glGenBuffers(1, &batchVbo_);
        glGenBuffers(1, &batchIbo_);
        glBindVertexArray(batchVao_);
        glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
        const GLsizei bstride = kBatchFloats * sizeof(float);
        // The layout of a merged vertex: position, normal, uv, colour, emission, parameters, 18
        // floats in all. WriteVertex and TakeRows write this order, and the PRETRANSFORMED inputs
        // of kVertexSource read it.
        const int sizes[6] = {3, 3, 2, 4, 3, 3};
        for (GLuint loc = 0, off = 0; loc < 6; off += static_cast<GLuint>(sizes[loc]), ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, sizes[loc], GL_FLOAT, GL_FALSE, bstride,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(off) * sizeof(float)));
        }
        glBindVertexArray(0);
        // The interface draws over every frame; without it the scene still draws.
        ui_.Init();
        // The comma stores the message and makes the whole expression false.
        return glGetError() == GL_NO_ERROR || (error = "OpenGL reported an error while setting up", false);
    }

    const char* Name() const override { return "opengl"; }
    bool Graphical() const override { return true; }
    void InitGpuTimer() { gpuTimer_.Init(); }
    // Changes just the size of the window that EndFrame stretches the picture to; the scene's own
    // size comes from the cameras.
    void SetPresentSize(int w, int h) override {
        options_.presentWidth = w;
        options_.presentHeight = h;
    }

    void BeginFrame() override {
        for (uint64_t id : TakeMeshReleases()) {
            auto it = meshes_.find(id);
            if (it == meshes_.end()) continue;
            FreeMesh(it->second);
            meshes_.erase(it);
        }
        for (uint64_t id : TakeTextureReleases()) {
            // The id may belong to an uploaded picture or to a render texture, so both maps are
            // looked through. An id that was never drawn is in neither.
            if (auto it = textures_.find(id); it != textures_.end()) {
                glDeleteTextures(1, &it->second.id);
                textures_.erase(it);
            }
            if (auto it = targets_.find(id); it != targets_.end()) {
                FreeTarget(it->second);
                targets_.erase(it);
            }
        }
        // Draw sets this once a camera draws to the screen. If it is still false in EndFrame, the
        // scene target is cleared to black there.
        screenDrawn_ = false;
        // Switches between 0 and 1, and with it what Scene() and Final() refer to. It has to
        // happen before the first Draw, so that a whole frame uses one pair.
        turn_ ^= 1;
        gpuTimer_.BeginFrame();
    }

    // Draws one camera's pass: choose the target, clear it, walk the batches in order, resolve.
    // Opaque batches come first and transparent ones follow in drawing order, so batches may join
    // a neighbour in one draw but must not overtake another when blending is involved.
    void Draw(const DrawFrame& f) override {
        gpuTimer_.BeginPasses();
        const CameraView& v = f.view;
        Target* target = nullptr;
        std::string error;
        if (v.target) {
            // The first pass into a texture creates its entry here. References into an
            // unordered_map survive later insertions, so `target` can point at it for the rest of
            // the pass.
            Target& t = targets_[v.target->Id()];
            if (!EnsureTarget(t, v.target->Width(), v.target->Height(), options_.samples, v.target->DepthBits(),
                              InternalFormat(v.target->Format()), error)) {
                ReportOnce("render texture: " + error);
                return;
            }
            v.target->MarkCreated(true);
            target = &t;
        } else {
            // The screen is drawn with a single sample whatever the options say, because EndFrame
            // smooths its edges. Sizes of 0 are raised to 1, as a framebuffer needs some area.
            if (!EnsureTarget(Scene(), std::max(1, v.pixelWidth), std::max(1, v.pixelHeight), 1, 24,
                              GL_RGBA8, error)) {
                ReportOnce("screen: " + error);
                return;
            }
            target = &Scene();
            screenDrawn_ = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(*target));
        glViewport(0, 0, target->width, target->height);
        // glClear respects the scissor rectangle and the write masks. With any of them left over
        // from earlier drawing, the clears below would miss part of the target or leave the old
        // depth in place.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        switch (v.clear) {
            case CameraClear::Sky:
                // The background covers each pixel's colour, so clearing the depth is enough.
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawBackground(f, target->width, target->height);
                break;
            case CameraClear::SolidColor:
                glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, v.clearColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClear::Nothing: break;
        }

        // Every instance of the pass goes up in one buffer, read as per-instance attributes
        // (far cheaper than fetching them in the shader on software GL); bones go in a buffer
        // texture. The buffers keep their storage: software GL reads vertices while drawing,
        // and fresh storage every pass costs page faults.
        // Uploaded at the first instanced draw: merged batches read them on the CPU.
        uploaded_ = false;

        glEnable(GL_DEPTH_TEST);
        // At equal depth the later surface wins, so flat things lying in one plane show in the
        // order they are drawn.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes here wind clockwise seen from the front. A mirroring projection reverses that,
        // and without the switch culling would remove the front faces.
        glFrontFace(f.mirrored ? GL_CCW : GL_CW);
        // Unit 1 is kept for the bones; Apply works on unit 0 and points uBones at 1.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_BUFFER, boneTexture_);

        // Forces the first Apply to set the uniforms again. The same program may have been used by
        // the pass before, with another camera and other light.
        current_ = nullptr;
        frame_ = &f;
        pending_ = 0;
        // Multisampled targets smooth cut-out edges by coverage; the others cut at half.
        cutoff_ = target->samples > 1 ? 0.01f : 0.5f;
        // Points stay upright on screen: only for a camera looking straight along +z.
        facesZ_ = glm::dot(glm::normalize(v.forward), Vec3(0, 0, 1)) > 0.999f;
        // Pixels per world unit at w = 1. With 60 degrees and a height of 1080 it is 1.732 * 0.5 *
        // 1080 = 935, so a square of 0.5 units at distance 10 covers about 47 pixels. The absolute
        // value serves projections that mirror the picture.
        pointScale_ = std::fabs(v.projection[1][1]) * 0.5f * static_cast<float>(target->height);
        batchVertices_.clear();
        batchIndices_.clear();
        for (size_t bi = 0; bi < f.batches.size(); ++bi) {
            const Batch& b = f.batches[bi];
            // Asked for merged batches too, although their vertices are read from the Mesh: it
            // checks the mesh and finds out whether it is a square. It can upload and change
            // bindings, so it has to come before the vertex array is bound for drawing. A batch's
            // mesh must not be null.
            GpuMesh* mesh = MeshFor(*b.mesh);
            if (!mesh) continue;
            const int kind = static_cast<int>(b.shader);
            const bool skinned = b.skinned && mesh->skinLayout && b.shader != ShaderKind::Particle;
            // Software GL pays per draw and per instance: small meshes are merged on the CPU,
            // consecutive batches with the same state into one draw (dynamic batching).
            const bool merge = Mergeable(b);
            DrawState state;
            state.program = &programs_[kind][merge ? 2 : skinned ? 1 : 0];
            state.texture = b.texture ? TextureFor(*b.texture) : 0;
            state.blend = b.blend;
            // Particles are seen from both sides.
            state.cull = b.shader != ShaderKind::Particle;
            if (merge) {
                // A square becomes a point just when it is unlit and the camera looks along +z. If
                // AppendPoints declines, nothing was added, and the batch goes on as ordinary
                // triangles.
                if (mesh->square && !skinned && b.shader == ShaderKind::Unlit && facesZ_ &&
                    AppendPoints(b, *mesh, state))
                    continue;
                // Three batches with the states A, A, B make two draws: the third one flushes the
                // first two and starts a new run.
                if (pending_ > 0 && !(pendingState_ == state)) FlushMerged();
                pendingState_ = state;
                AppendMerged(b, f, skinned);
                ++pending_;
                continue;
            }
            // What is pending came earlier in the list and must be drawn earlier, or blended
            // batches would change their order.
            FlushMerged();
            if (!uploaded_) {
                // The instances of every instanced batch of the pass, one after another.
                uploaded_ = true;
                instanceStaging_.clear();
                instanceOffsets_.assign(f.batches.size(), 0);
                for (size_t k = 0; k < f.batches.size(); ++k) {
                    const Batch& x = f.batches[k];
                    if (Mergeable(x) || !x.instances) continue;
                    // Counted in four-float values: a batch of 10 instances with stride 6 puts the
                    // next one at 60. Merged batches keep the 0 from the assign, which is not read
                    // for them.
                    instanceOffsets_[k] = instanceStaging_.size();
                    instanceStaging_.insert(instanceStaging_.end(), x.instances,
                                            x.instances + static_cast<size_t>(x.count) * x.stride);
                }
                Upload(GL_ARRAY_BUFFER, instanceVbo_, instanceCapacity_, instanceStaging_.data(),
                       instanceStaging_.size() * sizeof(Vec4));
                if (f.bones && !f.bones->empty())
                    Upload(GL_TEXTURE_BUFFER, boneBuffer_, boneCapacity_, f.bones->data(), f.bones->size() * sizeof(Vec4));
            }
            Apply(state);
            glBindVertexArray(mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            const int attribs = skinned ? kSkinnedInstanceVec4s : kInstanceVec4s;
            const GLsizei stride = static_cast<GLsizei>(b.stride * sizeof(Vec4));
            for (int k = 0; k < 6; ++k) {
                // Attributes 10 to 15 hold the instance values; a skinned instance fills 10 to 13.
                // The remaining ones are switched off, because the mesh's vertex array remembers
                // them from an earlier draw.
                const GLuint loc = static_cast<GLuint>(10 + k);
                if (k >= attribs) {
                    glDisableVertexAttribArray(loc);
                    continue;
                }
                glEnableVertexAttribArray(loc);
                // The start of this batch goes into the attribute pointers, since OpenGL 3.3 has
                // no draw call that takes a first instance. For a batch at 60, value 2 starts at
                // byte (60 + 2) * 16 = 992. So the pointers are set anew for each draw, even of
                // the same mesh.
                const uintptr_t at = (instanceOffsets_[bi] + static_cast<uintptr_t>(k)) * sizeof(Vec4);
                glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at));
                // Divisor 1 moves the attribute on once per instance instead of once per vertex.
                glVertexAttribDivisor(loc, 1);
            }
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
        }
        // The last run has no following batch to flush it, and frame_ is valid just until this
        // method returns.
        FlushMerged();
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        // Resolved right away, so that a later pass can sample this texture in the same frame.
        if (target != &Scene()) Resolve(*target);
        else screenDrawn_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void DrawOverlay(const OverlayList& list, int, int) override {
        // Drawn over the smoothed picture at the end of the frame, so that text stays crisp.
        if (list.Empty()) return;
        // A copy, as drawing waits for EndFrame; the textures its draws refer to must still exist
        // then. A second list in the same frame replaces the first.
        overlayList_ = list;
        overlayPending_ = true;
    }

    // Composes the finished picture in a fixed order: smoothing, overlay, interface, copy to the
    // window. Whatever is drawn before the smoothing gets its edges softened, and what comes after
    // it stays as drawn.
    void EndFrame() override {
        gpuTimer_.EndPasses();
        std::string error;
        if (!screenDrawn_) {
            // No screen camera this frame: the interface alone, over black.
            if (!EnsureTarget(Scene(), std::max(1, Screen::Width()), std::max(1, Screen::Height()), 1, 24, GL_RGBA8,
                              error))
                return;
            glBindFramebuffer(GL_FRAMEBUFFER, Scene().fbo);
            glViewport(0, 0, Scene().width, Scene().height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // No depth buffer is asked for: the smoothing triangle is drawn with the depth test off,
        // and so is the overlay.
        if (!EnsureTarget(Final(), Scene().width, Scene().height, 1, 0, GL_RGBA8, error)) {
            ReportOnce("screen: " + error);
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, Final().fbo);
        glViewport(0, 0, Final().width, Final().height);
        // The passes before leave their own state behind. Culling, blending or a depth test could
        // drop or tint the one triangle that carries the whole picture.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glUseProgram(smooth_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Scene().color);
        glUniform1i(glGetUniformLocation(smooth_, "uScene"), 0);
        // The size of one pixel in texture coordinates, by which the shader steps to the
        // neighbours.
        glUniform2f(glGetUniformLocation(smooth_, "uTexel"), 1.0f / static_cast<float>(Scene().width),
                    1.0f / static_cast<float>(Scene().height));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        if (overlayPending_) DrawOverlayList(overlayList_);
        overlayPending_ = false;
        if (ui_.Ready()) {
            // DrawOverlayList leaves framebuffer 0 bound, so the target is bound again.
            glBindFramebuffer(GL_FRAMEBUFFER, Final().fbo);
            glViewport(0, 0, Final().width, Final().height);
            ui_.RenderFrame(Vec2i(Final().width, Final().height));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (options_.present && options_.presentWidth > 0 && options_.presentHeight > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, Final().fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glViewport(0, 0, options_.presentWidth, options_.presentHeight);
            // Stretches the picture over the whole window with linear filtering. Its proportions
            // are not kept if the two shapes differ.
            glBlitFramebuffer(0, 0, Final().width, Final().height, 0, 0, options_.presentWidth, options_.presentHeight,
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // The finished frame goes to the driver now, as a window's swap would send it. Without
        // one (offscreen) it would wait for the next frame's first draw, and a software driver
        // would then start its threads on it inside the next camera's pass.
        glFlush();
    }

    // Final() changes with BeginFrame, so the picture of a frame is to be read after its EndFrame
    // and before the next BeginFrame.
    bool ReadScreen(Picture& out) override { return ReadTarget(Final(), out); }

    bool ReadTexture(const RenderTexture& texture, Picture& out) override {
        // Looked up with find, as operator[] would leave an empty entry for a texture no pass has
        // drawn into. Such a texture gives false.
        auto it = targets_.find(texture.Id());
        if (it == targets_.end()) return false;
        return ReadTarget(it->second, out);
    }

private:
    void DrawOverlayList(const OverlayList& list) {
        const int w = Final().width, h = Final().height;
        glBindFramebuffer(GL_FRAMEBUFFER, Final().fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that an opaque target stays opaque: drawing alpha 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay_);
        glUniform2f(glGetUniformLocation(overlay_, "uScreen"), static_cast<float>(w), static_cast<float>(h));
        glUniform1i(glGetUniformLocation(overlay_, "uTexture"), 0);
        glBindVertexArray(overlayVao_);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(OverlayVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const OverlayDraw& d : list.draws) {
            if (d.indexCount == 0) continue;
            GLuint tex = d.texture ? TextureFor(*d.texture) : 0;
            glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
            if (d.clip) {
                glEnable(GL_SCISSOR_TEST);
                // The rectangle is x, y, width and height, with y counted from the bottom as
                // OpenGL does. A negative size would be an error that leaves the former rectangle
                // in force, so it is raised to 0, which draws nothing.
                glScissor(static_cast<GLint>(d.clipRect.x), static_cast<GLint>(d.clipRect.y),
                          std::max(0, static_cast<GLint>(d.clipRect.z)), std::max(0, static_cast<GLint>(d.clipRect.w)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // The offset is in bytes: first index 6 starts at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * sizeof(uint32_t)));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // A failing target or mesh would otherwise log in each frame. The text itself is the key, so
    // the same fault with another size or name is reported again.
    void ReportOnce(const std::string& message) {
        if (reported_.insert(message).second) log::Error("renderer: " + message);
    }

    // Fills the bound target's colour and leaves its depth alone. Draw calls it after setting
    // framebuffer and viewport, and switches the depth test and culling on again afterwards.
    void DrawBackground(const DrawFrame& f, int w, int h) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(background_);
        glUniform3f(glGetUniformLocation(background_, "uTop"), f.backgroundTop.r, f.backgroundTop.g, f.backgroundTop.b);
        glUniform3f(glGetUniformLocation(background_, "uBottom"), f.backgroundBottom.r, f.backgroundBottom.g,
                    f.backgroundBottom.b);
        glUniform2f(glGetUniformLocation(background_, "uAspect"), 1.0f,
                    static_cast<float>(h) / static_cast<float>(std::max(1, w)));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    // Writes data to the start of a buffer whose storage grows but does not shrink. From capacity
    // 100, a need of 150 allocates 200, and a later need of 180 fits without a new allocation.
    // `capacity` must be the variable kept for that very buffer. An index buffer is bound into the
    // current vertex array, so the right array has to be bound before the call.
    static void Upload(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        // At least 16 bytes, so that an upload without data still gives the buffer storage.
        const GLsizeiptr need = static_cast<GLsizeiptr>(std::max<size_t>(bytes, 16));
        if (need > capacity) {
            capacity = std::max(need, capacity * 2);
            glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    // What has to be equal for batches to share one draw call. Programs are compared by address,
    // since each lives in one of this backend's members.
    struct DrawState {
        const Program* program = nullptr;
        GLuint texture = 0;
        BlendMode blend = BlendMode::Opaque;
        bool cull = true;
        bool operator==(const DrawState&) const = default;
    };

    void Apply(const DrawState& s) {
        const Program& p = *s.program;
        const DrawFrame& f = *frame_;
        const CameraView& v = f.view;
        // Uniforms belong to the program and these stay the same through a pass, so they are sent
        // just when the program changes. Texture, cutoff, blending and culling vary between
        // batches and are set below in each call.
        if (&p != current_) {
            current_ = &p;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProjection[0][0]);
            // Samplers of different types may not share a unit, so the bones need their own number
            // even for draws that do not read them.
            glUniform1i(p.bones, 1);
            glUniform1i(p.mainTex, 0);
            glUniform3f(p.cameraPos, v.position.x, v.position.y, v.position.z);
            glUniform3f(p.cameraForward, v.forward.x, v.forward.y, v.forward.z);
            glUniform1i(p.ortho, v.orthographic ? 1 : 0);
            glUniform3f(p.lightDir, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
            glUniform3f(p.lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
            glUniform3f(p.ambientSky, f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
            glUniform3f(p.ambientGround, f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
            if (p.pointScale >= 0) glUniform1f(p.pointScale, pointScale_);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white_);
        glUniform1i(p.hasTexture, s.texture ? 1 : 0);
        // With cutoff 0 no alpha lies below it, so points without a texture are not discarded. The
        // other shaders look at uHasTexture first.
        glUniform1f(p.cutoff, s.texture ? cutoff_ : 0.0f);
        // A cutoff below 0.5 tells that Draw found a multisampled target; without samples there is
        // no coverage to turn alpha into.
        if (s.blend == BlendMode::Opaque && s.texture && cutoff_ < 0.5f) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        switch (s.blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Blended surfaces are tested against the depth but do not write it. Otherwise a
                // nearly clear one would hide what is drawn behind it later.
                glDepthMask(GL_FALSE);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // Adds the colour times its alpha and keeps the target's own alpha as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                glDepthMask(GL_FALSE);
                break;
        }
        if (s.cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
    }

    // Draws what has been gathered under pendingState_ and empties the buffers. pending_ counts
    // batches, not vertices; at 0 there is nothing to draw and pendingState_ has no meaning. The
    // program tells which buffer holds the data, points or triangles, as a run is one or the
    // other.
    void FlushMerged() {
        if (pending_ == 0) return;
        Apply(pendingState_);
        if (IsPointProgram(pendingState_.program)) {
            // Without this OpenGL ignores the size the vertex shader writes.
            glEnable(GL_PROGRAM_POINT_SIZE);
            glBindVertexArray(pointVao_);
            Upload(GL_ARRAY_BUFFER, pointVbo_, pointCapacity_, pointVertices_.data(), pointVertices_.size() * sizeof(float));
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pointVertices_.size() / kPointFloats));
            glDisable(GL_PROGRAM_POINT_SIZE);
            pointVertices_.clear();
            pending_ = 0;
            return;
        }
        glBindVertexArray(batchVao_);
        Upload(GL_ARRAY_BUFFER, batchVbo_, batchVboCapacity_, batchVertices_.data(), batchVertices_.size() * sizeof(float));
        Upload(GL_ELEMENT_ARRAY_BUFFER, batchIbo_, batchIboCapacity_, batchIndices_.data(),
               batchIndices_.size() * sizeof(uint32_t));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices_.size()), GL_UNSIGNED_INT, nullptr);
        batchVertices_.clear();
        batchIndices_.clear();
        pending_ = 0;
    }

    // The address within pointPrograms_ identifies the point programs, and the distance from its
    // start gives the variant bits.
    bool IsPointProgram(const Program* p) const { return p >= pointPrograms_ && p < pointPrograms_ + 4; }

    // Appends a batch of squares as points when every one of them can be one: turned only about
    // z, the same size both ways, and within the sizes the driver draws. Nothing is appended
    // otherwise. The points join the pending ones when they differ at most in the variant.
    bool AppendPoints(const Batch& b, const GpuMesh& mesh, DrawState state) {
        // One colour can stand for the whole square, because MeshFor accepts squares just when
        // their four colours are equal.
        const Color vc = b.mesh->colors.empty() ? Color::White() : b.mesh->colors[0];
        // Where this batch begins. Points of pending batches lie before it, and cutting back to it
        // undoes this batch alone.
        const size_t first = pointVertices_.size();
        pointVertices_.resize(first + static_cast<size_t>(b.count) * kPointFloats);
        float* out = pointVertices_.data() + first;
        int variant = 0;
        for (uint32_t i = 0; i < b.count; ++i, out += kPointFloats) {
            const Vec4* in = b.instances + static_cast<size_t>(i) * b.stride;
            // The instance holds the matrix by rows. These are its first two columns, the images
            // of the square's x and y axes.
            const Vec3 c0(in[0].x, in[1].x, in[2].x), c1(in[0].y, in[1].y, in[2].y);
            const float scale = glm::length(c0);
            const Vec4 center(mesh.squareCenter, 1.0f);
            const Vec3 p(glm::dot(in[0], center), glm::dot(in[1], center), glm::dot(in[2], center));
            // The centre's w in clip space, from the fourth row of a matrix stored by columns. The
            // point's size is divided by it, so a centre at or behind the camera's plane, w <= 0,
            // cannot be a point.
            const float w = glm::dot(Vec4(frame_->viewProjection[0][3], frame_->viewProjection[1][3],
                                          frame_->viewProjection[2][3], frame_->viewProjection[3][3]),
                                     Vec4(p, 1.0f));
            // Cosine and sine of the turn about z. The lower bound keeps a square scaled to
            // nothing from dividing by zero.
            const Vec2 turn = Vec2(c0) / std::max(glm::length(Vec2(c0)), 1e-30f);
            // A turned square reaches out of its upright one: the point covers all of it.
            const float reach = std::fabs(turn.x) + std::fabs(turn.y);
            // For a square one unit wide at scale 2, turned by 45 degrees, reach is 1.414 and the
            // side 2.83, the diagonal of the two-unit square.
            const float side = scale * 2 * mesh.squareHalf * reach;
            // Rejects an uneven scale, an x axis that leaves the screen plane, axes that are not
            // at right angles, a centre behind the camera, and sizes near the driver's limit. One
            // such instance rules out the whole batch, as its instances stay together in one draw.
            if (std::fabs(glm::length(c1) - scale) > 1e-3f * scale || std::fabs(c0.z) > 1e-4f ||
                std::fabs(glm::dot(c0, c1)) > 1e-3f || w <= 0 || side * pointScale_ / w > maxPointSize_ * 0.9f) {
                pointVertices_.resize(first);
                return false;
            }
            const Vec4& albedo = in[3];
            const Vec4& emission = in[4];
            // A half turn has a sine of 0, so the sign of the cosine has to be looked at too.
            if (std::fabs(turn.y) > 1e-5f || turn.x < 0) variant |= kPointTurn;
            if (emission.x != 0 || emission.y != 0 || emission.z != 0) variant |= kPointEmission;
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            out[3] = side;
            out[4] = vc.r * albedo.x, out[5] = vc.g * albedo.y, out[6] = vc.b * albedo.z, out[7] = vc.a * albedo.w;
            // Multiplied by the growth, so that the shader can go from the enlarged point back to
            // the picture without a division.
            out[8] = turn.x * reach, out[9] = turn.y * reach;
            out[10] = emission.x, out[11] = emission.y, out[12] = emission.z;
            out[13] = mesh.squareUv.x, out[14] = mesh.squareUv.y, out[15] = mesh.squareUv.z, out[16] = mesh.squareUv.w;
        }
        // Rows need the whole picture, since the shader repeats u from 0 to 1 in each cell. They
        // also need upright squares, and opaque ones, because a row is drawn ahead of its
        // neighbours in the list.
        if (state.blend == BlendMode::Opaque && state.texture && mesh.squareUv == Vec4(0, 0, 1, 1) &&
            !(variant & kPointTurn) && TakeRows(first)) {
            // The rows go now (opaque, the order of their drawing does not matter), before the
            // points pending and the ones left of this batch.
            std::vector<float> left(pointVertices_.begin() + static_cast<long>(first), pointVertices_.end());
            pointVertices_.resize(first);
            FlushMerged();
            DrawRows(state);
            pointVertices_ = std::move(left);
            // Nothing is pending after the flush, so the points left over start a new run below.
            if (pointVertices_.empty()) return true;
        }
        // Every point carries everything: a pending draw takes the variant that covers both.
        if (pending_ > 0 && IsPointProgram(pendingState_.program)) {
            // Borrowing the pending program makes the comparison look at texture, blending and
            // culling alone.
            state.program = pendingState_.program;
            if (state == pendingState_) {
                // A run with a turn (1) joined by a batch with emission (2) goes on with variant
                // 3. Points without either carry a turn of (1, 0) and an emission of 0, so they
                // look the same in any variant.
                variant |= static_cast<int>(pendingState_.program - pointPrograms_);
                pendingState_.program = &pointPrograms_[variant];
                ++pending_;
                return true;
            }
        }
        if (pending_ > 0) {
            // Drawn first, without the points just added.
            std::vector<float> added(pointVertices_.begin() + static_cast<long>(first), pointVertices_.end());
            pointVertices_.resize(first);
            FlushMerged();
            pointVertices_ = std::move(added);
        }
        state.program = &pointPrograms_[variant];
        pendingState_ = state;
        ++pending_;
        return true;
    }

    // Squares of a whole picture laid out one cell apart along a row (a board's cell markers)
    // are one strip over the row, which draws each picture in its cell and leaves the gaps: a
    // big board's rows are drawn instead of each of its cells. Takes the runs of two or more
    // among the points from `first` on, in their order, into the row buffers; false when there
    // are none.
    bool TakeRows(size_t first) {
        // The row buffers hold the result of one call, to be drawn by DrawRows before the next.
        rowVertices_.clear();
        rowIndices_.clear();
        const size_t n = (pointVertices_.size() - first) / kPointFloats;
        float* pts = pointVertices_.data() + first;
        // Same row, size, colour and emission (exactly: they come from the same values).
        auto alike = [](const float* a, const float* b) {
            for (int k : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12})
                if (a[k] != b[k]) return false;
            return true;
        };
        // Points that stay are moved down over those taken, in their order. kept does not pass i,
        // so a point that has not been looked at is not overwritten.
        size_t kept = 0;
        for (size_t i = 0; i < n;) {
            const float* a = pts + i * kPointFloats;
            // The cell: the step to the next square, no shorter than a square.
            const float pitch = i + 1 < n ? pts[(i + 1) * kPointFloats] - a[0] : 0;
            size_t j = i + 1;
            // Also turns away a step of zero or to the left, and squares that overlap, which one
            // strip could not show.
            if (pitch >= a[3])
                while (j < n && alike(a, pts + j * kPointFloats) &&
                       std::fabs(pts[j * kPointFloats] - pts[(j - 1) * kPointFloats] - pitch) <= 1e-3f * pitch)
                    ++j;
            if (j - i >= 2) {
                const float* z = pts + (j - 1) * kPointFloats;
                const float h = a[3] * 0.5f;
                // Squares of 0.8 at x = 0, 1, 2 and 4 have a pitch of 1. The step of 2 ends the
                // run after three, and fill is 0.8. The strip reaches from -0.4 to 2.4 with u from
                // 0 to 2.8, and the square at 4 stays a point.
                const float fill = a[3] / pitch;
                // u in cells from the row's left edge: the last picture ends at its fill.
                const float u1 = static_cast<float>(j - i - 1) + fill;
                const uint32_t base = static_cast<uint32_t>(rowVertices_.size() / kBatchFloats);
                const float corners[4][4] = {{a[0] - h, a[1] - h, 0, 0},
                                             {a[0] - h, a[1] + h, 0, 1},
                                             {z[0] + h, a[1] + h, u1, 1},
                                             {z[0] + h, a[1] - h, u1, 0}};
                for (const auto& c : corners) {
                    // The same 18 floats as in WriteVertex. The first lighting parameter carries
                    // the fill, which the TILED shader reads as vFill; the row program is unlit
                    // and needs no real parameters.
                    const float v[kBatchFloats] = {c[0], c[1], a[2], 0,     0,     -1,    c[2], c[3], a[4],
                                                   a[5], a[6], a[7], a[10], a[11], a[12], fill, 0,    0};
                    rowVertices_.insert(rowVertices_.end(), v, v + kBatchFloats);
                }
                // Left bottom, left top, right top: clockwise seen from the camera, like the front
                // faces of the meshes.
                rowIndices_.insert(rowIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            } else {
                // A point on its own stays one.
                std::memmove(pts + kept * kPointFloats, a, kPointFloats * sizeof(float));
                ++kept;
            }
            i = j;
        }
        // Without a run each point was copied onto itself, so the list is unchanged.
        if (rowIndices_.empty()) return false;
        pointVertices_.resize(first + kept * kPointFloats);
        return true;
    }

    // Shares the vertex array and buffers of the merged triangles, while the CPU side has its own
    // vectors. Overwriting the buffers is fine after a flush, since OpenGL finishes earlier draws
    // with the data they were given.
    void DrawRows(DrawState state) {
        state.program = &rowProgram_;
        Apply(state);
        glBindVertexArray(batchVao_);
        Upload(GL_ARRAY_BUFFER, batchVbo_, batchVboCapacity_, rowVertices_.data(),
               rowVertices_.size() * sizeof(float));
        Upload(GL_ELEMENT_ARRAY_BUFFER, batchIbo_, batchIboCapacity_, rowIndices_.data(),
               rowIndices_.size() * sizeof(uint32_t));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(rowIndices_.size()), GL_UNSIGNED_INT, nullptr);
    }

    // Writes every instance of a batch into the merged vertex buffer in world space.
    void AppendMerged(const Batch& b, const DrawFrame& f, bool skinned) {
        const Mesh& m = *b.mesh;
        // Only lit shading reads normals.
        const bool lit = b.shader == ShaderKind::Lit;
        const Vec3 facing(0, 0, -1);
        const size_t nv = m.vertices.size();
        const size_t firstVertex = batchVertices_.size() / kBatchFloats;
        const size_t firstIndex = batchIndices_.size();
        // Both vectors grow before the write pointers are taken, as growing may move them. With 8
        // vertices present, 10 instances of a 4-vertex square bring the count to 48.
        batchVertices_.resize((firstVertex + nv * b.count) * kBatchFloats);
        batchIndices_.resize(firstIndex + m.indices.size() * b.count);
        float* out = batchVertices_.data() + firstVertex * kBatchFloats;
        uint32_t* idx = batchIndices_.data() + firstIndex;
        std::vector<Vec3>& pos = scratchPos_;
        std::vector<Vec3>& nrm = scratchNrm_;
        for (uint32_t i = 0; i < b.count; ++i) {
            const Vec4* in = b.instances + static_cast<size_t>(i) * b.stride;
            if (!skinned) {
                // An unskinned instance holds three matrix rows, then albedo, emission and
                // parameters, at 0 to 5.
                const Affine t(in[0], in[1], in[2], lit);
                for (size_t v = 0; v < nv; ++v) {
                    WriteVertex(out, m, v, t.Point(m.vertices[v]),
                                lit ? t.Normal(v < m.normals.size() ? m.normals[v] : facing) : facing, in[3], in[4],
                                in[5]);
                    out += kBatchFloats;
                }
            } else {
                // A skinned instance has albedo at 0, emission with the first shape's weight at 1,
                // parameters with the start of its matrices at 2, and the second shape's weight at
                // 3. The skinned shader reads the same places.
                const float w0 = in[1].w, w1 = in[3].x;
                // Adding a half rounds to the nearest whole number, so a small error in the float
                // does not pick the row before.
                const size_t base = static_cast<size_t>(in[2].w + 0.5f);
                const std::vector<Vec4>& bones = *f.bones;
                // The mesh's own arrays unless a blend shape moves them.
                const Vec3* p = m.vertices.data();
                bool shaped = false;
                for (int sIdx = 0; sIdx < kMaxGpuBlendShapes && sIdx < m.BlendShapeCount(); ++sIdx)
                    shaped = shaped || (sIdx == 0 ? w0 : w1) != 0;
                // Sized even for unlit batches, because the shapes below add to it whatever the
                // shading. Its values are then not read.
                nrm.resize(nv);
                if (lit)
                    for (size_t v = 0; v < nv; ++v) nrm[v] = v < m.normals.size() ? m.normals[v] : facing;
                if (shaped) {
                    // The mesh must stay as it is, so the moved vertices go into a scratch copy,
                    // whose storage is reused from batch to batch.
                    pos.assign(m.vertices.begin(), m.vertices.end());
                    for (int sIdx = 0; sIdx < kMaxGpuBlendShapes && sIdx < m.BlendShapeCount(); ++sIdx) {
                        const BlendShape& shape = m.blendShapes[static_cast<size_t>(sIdx)];
                        const float w = sIdx == 0 ? w0 : w1;
                        if (w == 0) continue;
                        for (size_t v = 0; v < nv; ++v) {
                            pos[v] += shape.deltaVertices[v] * w;
                            if (v < shape.deltaNormals.size()) nrm[v] += shape.deltaNormals[v] * w;
                        }
                    }
                    p = pos.data();
                }
                // Vertices riding one bone share its matrix: the last one worked out is kept.
                size_t lastBone = SIZE_MAX;
                Affine t(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 1, 0));
                for (size_t v = 0; v < nv; ++v) {
                    // The weighted sum of the bones' rows, divided by the weights really used.
                    // This follows the skinned vertex shader, so a mesh looks the same merged or
                    // instanced.
                    Vec4 s0(0), s1(0), s2(0);
                    float total = 0;
                    size_t only = SIZE_MAX;
                    int used = 0;
                    if (v < m.boneWeights.size())
                        for (size_t k = 0; k < 4; ++k) {
                            const float w = m.boneWeights[v].weight[k];
                            if (!(w > 0)) continue;
                            // The renderer's own matrix takes the first three rows and the bones
                            // follow. With base 12, bone 2 starts at 12 + 3 + 6 = 21.
                            const size_t o = base + 3 + static_cast<size_t>(std::max(0, m.boneWeights[v].index[k])) * 3;
                            // A bone beyond the buffer is left out, and the division by total
                            // spreads its share over the others.
                            if (o + 2 >= bones.size()) continue;
                            s0 += bones[o] * w;
                            s1 += bones[o + 1] * w;
                            s2 += bones[o + 2] * w;
                            total += w;
                            only = o;
                            ++used;
                        }
                    // A vertex without weights follows the renderer's own matrix. It counts as one
                    // bone with the key base, which no real bone can have, as those start at base
                    // + 3.
                    if (total <= 0) only = base, used = 1;
                    if (used == 1 && only == lastBone) {
                        // t already holds that bone's matrix.
                    } else {
                        if (total > 0) {
                            s0 /= total, s1 /= total, s2 /= total;
                        } else {
                            s0 = bones[base], s1 = bones[base + 1], s2 = bones[base + 2];
                        }
                        t = Affine(s0, s1, s2, lit);
                        // A matrix from one bone is the bone's own whatever the weight, since
                        // total divides it out, so the next vertex can reuse it. A blend of
                        // several belongs to this vertex and must not be matched.
                        lastBone = used == 1 ? only : SIZE_MAX;
                    }
                    WriteVertex(out, m, v, t.Point(p[v]), lit ? t.Normal(nrm[v]) : facing, in[0], Vec4(Vec3(in[1]), 0),
                                in[2]);
                    out += kBatchFloats;
                }
            }
            // Indices of the mesh count from 0 and have to be moved to this instance's vertices:
            // after 8 earlier vertices, instance 2 of a square starts at 8 + 2 * 4 = 16.
            const uint32_t baseVertex = static_cast<uint32_t>(firstVertex + i * nv);
            for (uint32_t k : m.indices) *idx++ = baseVertex + k;
        }
    }

    // A world matrix as three rows, with its normal matrix (the cofactors, normalised per use).
    struct Affine {
        Vec4 r0, r1, r2;
        Vec3 n0{0}, n1{0}, n2{0};
        // Without `normals` only Point may be used.
        Affine(const Vec4& a, const Vec4& b, const Vec4& c, bool normals = true) : r0(a), r1(b), r2(c) {
            if (!normals) return;
            const Vec3 c0(a.x, b.x, c.x), c1(a.y, b.y, c.y), c2(a.z, b.z, c.z);
            // A mirroring matrix has a negative determinant, which would turn the cofactors, and
            // the normals with them, inside out.
            const float sign = glm::dot(c0, glm::cross(c1, c2)) < 0 ? -1.0f : 1.0f;
            // The cofactors are the inverse transpose times the determinant, and need no division,
            // so a scale of 0 along an axis does no harm. For a scale of (2, 1, 1) the columns are
            // (1, 0, 0), (0, 2, 0) and (0, 0, 2): the normal (1, 1, 0) becomes (1, 2, 0) before
            // normalising, leaning away from the stretched axis.
            n0 = glm::cross(c1, c2) * sign;
            n1 = glm::cross(c2, c0) * sign;
            n2 = glm::cross(c0, c1) * sign;
        }
        Vec3 Point(const Vec3& p) const {
            const Vec4 h(p, 1.0f);
            return {glm::dot(r0, h), glm::dot(r1, h), glm::dot(r2, h)};
        }
        Vec3 Normal(const Vec3& n) const {
            const Vec3 w = n0 * n.x + n1 * n.y + n2 * n.z;
            const float len2 = glm::dot(w, w);
            // When the matrix flattens the normal to nothing there is no direction left to
            // normalise, and one facing -z is used.
            return len2 > 1e-30f ? w / std::sqrt(len2) : Vec3(0, 0, -1);
        }
    };

    // Writes kBatchFloats values at `out` in the order of batchVao_'s attributes. The instance's
    // values are repeated in each vertex, which is what lets different instances share a draw.
    // Meshes without uv or colours get (0, 0) and white.
    static void WriteVertex(float* out, const Mesh& m, size_t v, const Vec3& p, const Vec3& n, const Vec4& albedo,
                            const Vec4& emission, const Vec4& params) {
        const Vec2 uv = v < m.uv.size() ? m.uv[v] : Vec2(0);
        const Color c = v < m.colors.size() ? m.colors[v] : Color::White();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        out[3] = n.x, out[4] = n.y, out[5] = n.z;
        out[6] = uv.x, out[7] = uv.y;
        out[8] = c.r * albedo.x, out[9] = c.g * albedo.y, out[10] = c.b * albedo.z, out[11] = c.a * albedo.w;
        out[12] = emission.x, out[13] = emission.y, out[14] = emission.z;
        out[15] = params.x, out[16] = params.y, out[17] = params.z;
    }

    // Returns the driver's copy of a mesh, uploading it when the version differs from the stored
    // one, or null for a mesh that cannot be drawn. The pointer stays good until BeginFrame drops
    // the entry.
    GpuMesh* MeshFor(const Mesh& m) {
        GpuMesh& g = meshes_[m.Id()];
        if (g.version == m.Version()) return g.bad ? nullptr : &g;
        // Noted before the check, so that a faulty mesh is not checked again in each pass but is
        // tried anew once it changes.
        g.version = m.Version();
        std::string problem = m.Validate();
        if (!problem.empty() || m.indices.empty()) {
            g.bad = true;
            ReportOnce("mesh \"" + m.name + "\" is not drawn: " + (problem.empty() ? "it has no triangles" : problem));
            return nullptr;
        }
        g.bad = false;
        // A mesh with blend shapes but no bones uses this layout too. Its weights stay 0, and the
        // shader then takes the renderer's own matrix.
        g.skinLayout = m.IsSkinned() || m.BlendShapeCount() > 0;
        g.square = false;
        if (m.vertices.size() == 4 && m.indices.size() == 6 && m.uv.size() == 4 && !g.skinLayout) {
            const Bounds& bb = m.GetBounds();
            const Vec3 size = bb.Size();
            // Equal sides, no thickness, and a width above 0, which is also the divisor below.
            bool corners = std::fabs(size.x - size.y) < 1e-5f && size.z < 1e-6f && size.x > 0;
            // The picture must lie straight on it: uv a scaled, shifted copy of the position.
            Vec2 uvMin(1e30f), uvMax(-1e30f);
            for (const Vec2& t : m.uv) uvMin = glm::min(uvMin, t), uvMax = glm::max(uvMax, t);
            const Vec2 uvSize = uvMax - uvMin;
            for (size_t i = 0; i < 4 && corners; ++i) {
                // Where the uv should be if the picture lies upright on the square. For a unit
                // square showing the left half of a picture, the corner at the lower right expects
                // uvMin + (1, 0) * (0.5, 1). A mirrored or turned picture fails here and is drawn
                // as triangles.
                const Vec2 want = uvMin + (Vec2(m.vertices[i]) - Vec2(bb.min)) / size.x * uvSize;
                corners = glm::length(want - m.uv[i]) < 1e-4f && (m.colors.empty() || m.colors[i] == m.colors[0]);
            }
            if (corners && uvSize.x > 0 && uvSize.y > 0) {
                g.square = true;
                g.squareHalf = size.x * 0.5f;
                g.squareCenter = bb.Center();
                g.squareUv = Vec4(uvMin, uvSize);
            }
        }
        const size_t n = m.vertices.size();
        // 12 floats of position, normal, uv and colour; skinned meshes add 4 bone numbers, 4
        // weights and two shapes of 6 floats, 32 in all. Whatever a mesh lacks stays 0, which the
        // shader takes as no weight and no movement.
        const size_t floats = g.skinLayout ? 32 : 12;
        std::vector<float> data(n * floats, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * floats];
            const Vec3 p = m.vertices[i];
            const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 0, -1);
            const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0);
            const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            const float base[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
            std::memcpy(d, base, sizeof base);
            if (!g.skinLayout) continue;
            if (i < m.boneWeights.size()) {
                // Heaviest first: the shader stops at the first zero weight.
                std::array<std::pair<float, int>, 4> w;
                for (size_t k = 0; k < 4; ++k)
                    w[k] = {std::max(0.0f, m.boneWeights[i].weight[k]), std::max(0, m.boneWeights[i].index[k])};
                std::stable_sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
                for (size_t k = 0; k < 4; ++k) {
                    // The bone number travels as a float, and the shader adds a half and cuts it
                    // back to a whole number.
                    d[12 + k] = static_cast<float>(w[k].second);
                    d[16 + k] = w[k].first;
                }
            }
            for (int s = 0; s < kMaxGpuBlendShapes && s < m.BlendShapeCount(); ++s) {
                const BlendShape& shape = m.blendShapes[static_cast<size_t>(s)];
                const Vec3 dp = shape.deltaVertices[i];
                const Vec3 dn = i < shape.deltaNormals.size() ? shape.deltaNormals[i] : Vec3(0);
                float* o = d + 20 + s * 6;
                o[0] = dp.x, o[1] = dp.y, o[2] = dp.z, o[3] = dn.x, o[4] = dn.y, o[5] = dn.z;
            }
        }
        // The names are made once; a changed mesh refills the same buffers.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
        auto attrib = [&](GLuint loc, int size, int offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
        };
        // Locations and offsets repeat the order of the data written above; 4 to 9 exist just in
        // the skinned layout.
        attrib(0, 3, 0);
        attrib(1, 3, 3);
        attrib(2, 2, 6);
        attrib(3, 4, 8);
        if (g.skinLayout) {
            attrib(4, 4, 12);
            attrib(5, 4, 16);
            attrib(6, 3, 20);
            attrib(7, 3, 23);
            attrib(8, 3, 26);
            attrib(9, 3, 29);
        } else {
            // A mesh that has lost its bones would otherwise still have these on, reading with the
            // old layout from a buffer that is now smaller.
            for (GLuint loc = 4; loc < 10; ++loc) glDisableVertexAttribArray(loc);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        return &g;
    }

    // Gives the OpenGL name to bind, or 0, for which callers bind the white texture. A render
    // texture gives its resolved colour, and 0 as long as no pass has drawn into it. Pictures are
    // uploaded at first use and again when their version changes.
    GLuint TextureFor(const Texture& t) {
        if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
            auto it = targets_.find(rt->Id());
            return it == targets_.end() ? 0 : it->second.color;
        }
        auto* t2 = dynamic_cast<const Texture2D*>(&t);
        if (!t2) return 0;
        GpuTexture& g = textures_[t.Id()];
        // Filter and wrap modes are set further down, so a change to them takes effect together
        // with a new version.
        if (g.id && g.version == t.Version()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.version = t.Version();
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Our pictures run from the top; GL's texture rows from the bottom, so that v = 0 is
        // the bottom of the picture, as in render textures.
        const size_t row = static_cast<size_t>(t2->Width()) * 4;
        std::vector<uint8_t> flipped(t2->Pixels().size());
        for (int y = 0; y < t2->Height(); ++y)
            std::memcpy(&flipped[static_cast<size_t>(y) * row],
                        &t2->Pixels()[static_cast<size_t>(t2->Height() - 1 - y) * row], row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->Width(), t2->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        const bool linear = t.filterMode == FilterMode::Bilinear;
        // The smaller levels are made from the pixels just uploaded, and the filter chosen for
        // linear textures reads them. With nearest filtering just the full size is read.
        if (linear) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return g.id;
    }

    static void FreeMesh(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        g = GpuMesh{};
    }

    // Runs from the destructor, also after an Init that stopped halfway, hence the tests for 0.
    // The context must still be current, since these deletes go to whichever one is.
    void Free() {
        gpuTimer_.Free();
        ui_.Shutdown();
        for (auto& [id, m] : meshes_) FreeMesh(m);
        meshes_.clear();
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
        textures_.clear();
        for (auto& [id, t] : targets_) FreeTarget(t);
        targets_.clear();
        for (Target& t : scenes_) FreeTarget(t);
        for (auto& kind : programs_)
            for (Program& p : kind)
                if (p.id) glDeleteProgram(p.id);
        if (background_) glDeleteProgram(background_);
        if (smooth_) glDeleteProgram(smooth_);
        for (Target& t : finals_) FreeTarget(t);
        if (overlay_) glDeleteProgram(overlay_);
        if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
        if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
        if (overlayVbo_) glDeleteBuffers(1, &overlayVbo_);
        if (overlayIbo_) glDeleteBuffers(1, &overlayIbo_);
        if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
        if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
        if (pointVao_) glDeleteVertexArrays(1, &pointVao_);
        if (pointVbo_) glDeleteBuffers(1, &pointVbo_);
        for (Program& p : pointPrograms_)
            if (p.id) glDeleteProgram(p.id);
        if (rowProgram_.id) glDeleteProgram(rowProgram_.id);
        if (batchVbo_) glDeleteBuffers(1, &batchVbo_);
        if (batchIbo_) glDeleteBuffers(1, &batchIbo_);
        if (boneBuffer_) glDeleteBuffers(1, &boneBuffer_);
        if (boneTexture_) glDeleteTextures(1, &boneTexture_);
        if (white_) glDeleteTextures(1, &white_);
    }

    GLBackendOptions options_;
    Program programs_[3][3];  // shader kind x (instanced, skinned, batched on the CPU)
    Program pointPrograms_[4];  // by kPointTurn and kPointEmission
    Program rowProgram_;        // rows of pictures one cell apart
    float maxPointSize_ = 1;
    GLuint pointVao_ = 0, pointVbo_ = 0;
    GLsizeiptr pointCapacity_ = 0;
    std::vector<float> pointVertices_;
    GLuint batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    // Bytes allocated for each buffer, kept for Upload. They must be changed nowhere else, or
    // Upload would write past the storage.
    GLsizeiptr instanceCapacity_ = 0, boneCapacity_ = 0, batchVboCapacity_ = 0, batchIboCapacity_ = 0;
    std::vector<float> batchVertices_;
    std::vector<float> rowVertices_;
    std::vector<uint32_t> rowIndices_;
    std::vector<Vec4> instanceStaging_;
    std::vector<size_t> instanceOffsets_;  // by batch, into instanceStaging_
    std::vector<Vec3> scratchPos_, scratchNrm_;
    // The program Apply used last in this pass; null means the uniforms have to be sent.
    const Program* current_ = nullptr;
    bool facesZ_ = false;
    bool uploaded_ = false;
    float pointScale_ = 1;
    // The frame being drawn, borrowed from Draw's caller: valid inside Draw and the methods it
    // calls, and not to be read later.
    const DrawFrame* frame_ = nullptr;
    // The state of the run being gathered; it has a meaning while pending_ is above 0.
    DrawState pendingState_;
    int pending_ = 0;
    std::vector<uint32_t> batchIndices_;
    GLuint background_ = 0, overlay_ = 0, emptyVao_ = 0, smooth_ = 0;
    // Two of each, used in turn: the software rasteriser may still be finishing the last frame
    // from one while the next is drawn into the other.
    Target scenes_[2];
    Target finals_[2];  // the smoothed screen, with the interface on top: what is shown and read
    int turn_ = 0;
    Target& Scene() { return scenes_[turn_]; }
    Target& Final() { return finals_[turn_]; }
    OverlayList overlayList_;
    bool overlayPending_ = false;
    float cutoff_ = 0.5f;
    GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    GLuint instanceVbo_ = 0, boneBuffer_ = 0, boneTexture_ = 0, white_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    // Keyed by the render texture's id. The entry holds the real framebuffers, and BeginFrame
    // drops it after the texture's release.
    std::unordered_map<uint64_t, Target> targets_;

    bool screenDrawn_ = false;
    std::set<std::string> reported_;
    UiGlRenderer ui_;
    GlGpuTimer gpuTimer_;
};

}  // namespace

// Makes a backend on the current context, or returns null with the reason in `error`. When Init
// fails, the unique_ptr destroys the half-built backend, which frees its OpenGL objects.
std::unique_ptr<GLRenderBackend> GLRenderBackend::Create(const GLBackendOptions& options, std::string& error) {
#ifdef __GLIBC__
    // A software GL driver (Mesa's, on machines without a GPU) allocates megabytes of binning
    // memory for every frame on the drawing thread and frees them from its rasteriser threads.
    // glibc would give the freed top of the heap back to the system each time, and the drawing
    // thread would pay a page fault for every page it takes again in the next frame. Freed
    // memory up to this much stays with the process, and blocks below it come from the heap
    // rather than from a mapping of their own each time.
    static const bool heapKept = [] {
        // 32 << 20 is 33554432 bytes, 32 MiB, and the trim threshold is twice that. The static
        // initialiser runs once per process, however many backends are made. Setting these values
        // also stops glibc from adjusting the thresholds by itself.
        constexpr int kKeptBytes = 32 << 20;
        mallopt(M_MMAP_THRESHOLD, kKeptBytes);
        mallopt(M_TRIM_THRESHOLD, 2 * kKeptBytes);
        return true;
    }();
    (void)heapKept;
#endif
    auto b = std::make_unique<GLBackend>(options);
    if (!b->Init(error)) return nullptr;
    b->InitGpuTimer();
    return b;
}

}  // namespace engine::render_detail
