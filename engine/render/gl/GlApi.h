#pragma once
// The one place that says which OpenGL the engine speaks: 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL2) in the browser. Everything that differs between the two is
// answered here, so the passes and the window driver read the same on both.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine::gl {

#ifdef __EMSCRIPTEN__
// ES wants the precision of floats in fragment shaders and of the less common samplers said.
// Bones come from a float texture BonesPerRow texels wide, as ES has no buffer textures.
inline constexpr int kBoneRowTexels = 1024;
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "#define BONE_SAMPLER highp sampler2D\n#define BONE_TEXEL(i) texelFetch(uBones, ivec2((i) % 1024, (i) / 1024), 0)\n";
inline constexpr bool kEmbedded = true;
inline int Version() { return 30; }
// WebGL2 times passes only through an extension that browsers mostly turn off: the profiler
// shows "n/a" instead.
inline bool HasTimerQueries() { return false; }
// Points always take their size from the vertex shader in ES.
inline void ProgramPointSize(bool) {}
inline bool ContextReset() { return false; }

// Bone matrices of skinned meshes, read by index in the vertex shader: here a float texture of
// rows kBoneRowTexels wide. `capacity` counts the rows allocated, in bytes as on the desktop.
inline void CreateBoneStore(GLuint& buffer, GLuint& texture) {
    buffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBoneRowTexels, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
}
inline void UploadBones(GLuint, GLuint texture, GLsizeiptr& capacity, const float* rgba, size_t texels) {
    constexpr GLsizeiptr kRowBytes = kBoneRowTexels * 16;
    const GLsizei rows = static_cast<GLsizei>((texels + kBoneRowTexels - 1) / kBoneRowTexels);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (rows * kRowBytes > capacity) {
        capacity = std::max<GLsizeiptr>(rows * kRowBytes, capacity * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBoneRowTexels, static_cast<GLsizei>(capacity / kRowBytes), 0,
                     GL_RGBA, GL_FLOAT, nullptr);
    }
    GLint alignment = 4, rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLsizei full = static_cast<GLsizei>(texels / kBoneRowTexels);
    if (full > 0) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBoneRowTexels, full, GL_RGBA, GL_FLOAT, rgba);
    if (const GLsizei rest = static_cast<GLsizei>(texels % kBoneRowTexels))
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest, 1, GL_RGBA, GL_FLOAT,
                        rgba + static_cast<size_t>(full) * kBoneRowTexels * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
}
inline void BindBoneStore(GLuint texture) { glBindTexture(GL_TEXTURE_2D, texture); }
inline void DeleteBoneStore(GLuint& buffer, GLuint& texture) {
    buffer = 0;
    if (texture) glDeleteTextures(1, &texture);
    texture = 0;
}
#else
inline constexpr const char* kShaderHeader =
    "#version 330 core\n#define BONE_SAMPLER samplerBuffer\n#define BONE_TEXEL(i) texelFetch(uBones, i)\n";
inline constexpr bool kEmbedded = false;
inline int Version() { return epoxy_gl_version(); }
// Timer queries are core from 3.3 on; older contexts may offer the extension.
inline bool HasTimerQueries() { return epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query"); }
inline void ProgramPointSize(bool on) {
    if (on) glEnable(GL_PROGRAM_POINT_SIZE);
    else glDisable(GL_PROGRAM_POINT_SIZE);
}
// Only a context made robust reports a reset; elsewhere this reads "no error".
inline bool ContextReset() { return epoxy_gl_version() >= 45 && glGetGraphicsResetStatus() != GL_NO_ERROR; }

// Bone matrices of skinned meshes, read by index in the vertex shader: a buffer texture whose
// buffer keeps its storage (software GL reads it while drawing; fresh storage costs page faults).
inline void CreateBoneStore(GLuint& buffer, GLuint& texture) {
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    glBufferData(GL_TEXTURE_BUFFER, 16, nullptr, GL_STREAM_DRAW);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_BUFFER, texture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer);
}
inline void UploadBones(GLuint buffer, GLuint, GLsizeiptr& capacity, const float* rgba, size_t texels) {
    const size_t bytes = texels * 16;
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    const GLsizeiptr need = static_cast<GLsizeiptr>(std::max<size_t>(bytes, 16));
    if (need > capacity) {
        capacity = std::max(need, capacity * 2);
        glBufferData(GL_TEXTURE_BUFFER, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), rgba);
}
inline void BindBoneStore(GLuint texture) { glBindTexture(GL_TEXTURE_BUFFER, texture); }
inline void DeleteBoneStore(GLuint& buffer, GLuint& texture) {
    if (buffer) glDeleteBuffers(1, &buffer);
    if (texture) glDeleteTextures(1, &texture);
    buffer = texture = 0;
}
#endif

// The version the context must offer, as Version() counts (major * 10 + minor).
inline constexpr int kNeededVersion = kEmbedded ? 30 : 33;

// A 1x1 opaque white texture: what untextured draws sample, so one shader serves both.
inline GLuint CreateWhiteTexture() {
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

}  // namespace engine::gl

#ifdef __EMSCRIPTEN__
// Named by the timer code, which never runs on ES (HasTimerQueries() is false there).
#ifndef GL_TIME_ELAPSED
#define GL_TIME_ELAPSED 0x88BF
#endif
inline void glGetQueryObjectiv(GLuint id, GLenum name, GLint* value) {
    GLuint v = 0;
    glGetQueryObjectuiv(id, name, &v);
    *value = static_cast<GLint>(v);
}
inline void glGetQueryObjectui64v(GLuint, GLenum, GLuint64* value) { *value = 0; }
#endif
