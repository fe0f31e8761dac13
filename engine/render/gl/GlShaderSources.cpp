/*
 * Holds the GLSL texts the backend links into programs; defines placed in front choose which
 * inputs and lighting remain, and both stages need the same ones. The scene's vertex stage takes
 * world-space values batched on the CPU, or applies instance rows or blended bone rows, then
 * passes colour, emission and packed lighting numbers on. Skinned rows start at a base texel:
 * three for vertices without weights, then three per bone, so with base 30 bone 2 starts at 39.
 * The texts carry no #version line and use BONE_SAMPLER and BONE_TEXEL undefined, so the linking
 * step must supply these.
 */
#include "engine/render/gl/GlShaderSources.h"

namespace engine::render_detail::glbackend {

// Shaders. One source, specialised by defines: LIT / UNLIT / PARTICLE, and SKINNED.

const char* const kVertexSource = R"(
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
uniform BONE_SAMPLER uBones;
#else
layout(location = 10) in vec4 iRow0;
layout(location = 11) in vec4 iRow1;
layout(location = 12) in vec4 iRow2;
layout(location = 13) in vec4 iAlbedo;
layout(location = 14) in vec4 iEmission;
layout(location = 15) in vec4 iParams;
#endif
uniform mat4 uViewProj;
#if defined(LIT) && !defined(PRETRANSFORMED)
// The lookup: entry e's albedo in column e of the top row, its emission in the row below.
uniform sampler2D uLut;
uniform int uHasLut;
#endif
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
        r0 = aWeights.x * BONE_TEXEL(o);
        r1 = aWeights.x * BONE_TEXEL(o + 1);
        r2 = aWeights.x * BONE_TEXEL(o + 2);
        if (aWeights.y > 0.0) {
            o = base + 3 + int(aBones.y + 0.5) * 3;
            r0 += aWeights.y * BONE_TEXEL(o);
            r1 += aWeights.y * BONE_TEXEL(o + 1);
            r2 += aWeights.y * BONE_TEXEL(o + 2);
        }
        if (aWeights.z > 0.0) {
            o = base + 3 + int(aBones.z + 0.5) * 3;
            r0 += aWeights.z * BONE_TEXEL(o);
            r1 += aWeights.z * BONE_TEXEL(o + 1);
            r2 += aWeights.z * BONE_TEXEL(o + 2);
            if (aWeights.w > 0.0) {
                o = base + 3 + int(aBones.w + 0.5) * 3;
                r0 += aWeights.w * BONE_TEXEL(o);
                r1 += aWeights.w * BONE_TEXEL(o + 1);
                r2 += aWeights.w * BONE_TEXEL(o + 2);
            }
        }
        r0 /= total;
        r1 /= total;
        r2 /= total;
    } else {
        r0 = BONE_TEXEL(base);
        r1 = BONE_TEXEL(base + 1);
        r2 = BONE_TEXEL(base + 2);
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
#if defined(LIT)
#ifdef SKINNED
    float entry = iExtra.y;
#else
    float entry = iParams.w;
#endif
    if (uHasLut == 1 && entry > 0.5) {
        // Looked up once a vertex: the entry is the same over the whole renderer.
        ivec2 size = textureSize(uLut, 0);
        int column = min(int(entry - 0.5), size.x - 1);
        vColor = aColor * vec4(texelFetch(uLut, ivec2(column, size.y - 1), 0).rgb, iAlbedo.a);
        if (size.y > 1) vEmission.rgb = texelFetch(uLut, ivec2(column, size.y - 2), 0).rgb;
    }
#endif
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
#endif
)";

// The lit path unpacks what PackParams stored: power 3, scale 1 and gloss 0.5 become 75, 127 and
// 128, packed as 4947840, and come back as 3, 1 and about 0.502. The sum stays below 2^24, so a
// 32-bit float holds it exactly, and it must stay flat because blending would mix the fields. LIT
// and UNLIT multiply by the texel even when uHasTexture is 0, so a white texture has to be bound
// then. TILED passes its own gradients because fract jumps at each cell edge, which would pick a
// far too small mip level there.
const char* const kFragmentSource = R"(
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
const char* const kPointVertex = R"(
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

// vUvRect holds the picture's corner in xy and its size in zw. The turn is tested in the 0 to 1
// square before that mapping, so a turned point does not show what lies beside its picture in the
// texture. At 45 degrees the point is 1.414 times the square and vTurn is (1, 1): the point's
// corner (0.5, 0.5) from the centre lands on (1.5, 0.5) and is dropped, while the middle of its
// right edge lands on the picture's corner (1, 0). The cutoff looks at the tinted alpha; emission
// is added afterwards and leaves alpha alone.
const char* const kPointFragment = R"(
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
const char* const kSmoothFragment = R"(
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

// Shared by the sky and the smoothing pass, whose fragment texts both read vUv. It needs no vertex
// buffer: a draw of three vertices gives ids 0, 1 and 2 the vUv values (0, 0), (2, 0) and (0, 2),
// so the corners are (-1, -1), (3, -1) and (-1, 3). That single triangle covers the whole screen,
// and vUv runs from 0 to 1 over the visible part, starting at the bottom left. Depth is 1, the far
// plane, so with a depth test of GL_LESS against a cleared buffer nothing of it would appear.
const char* const kBackgroundVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kBackgroundFragment = R"(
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

}  // namespace engine::render_detail::glbackend
