/*
 * Turns a UI draw list into GL draw calls, using one shader, one vertex array and one pair of
 * buffers. Draw issues no GL call until Init has succeeded. It then saves the GL state, drops
 * textures whose ids are no longer registered, uploads all vertices and indices, and walks the
 * batches in list order. For each batch TextureFor gives the GL texture, uploading the pixels
 * first when the cached version differs from the one in UiTextures. That cache, textures_, lasts
 * until Shutdown.
 */
#include "engine/render/gl/GlApi.h"

#include "engine/ui/UiGlRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/ui/UiTexture.h"

namespace engine {

namespace {
// The state this pass changes, put back afterwards.
struct SavedState {
    GLint program, vao, arrayBuffer, texture, activeTexture, unpackAlignment, unpackRowLength;
    GLint viewport[4], scissor[4];
    GLint blendSrcRgb, blendDstRgb, blendSrcA, blendDstA, blendEqRgb, blendEqA;
    GLboolean blend, depth, cull, scissorTest, depthMask;

    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // GL_TEXTURE_BINDING_2D reports the active unit's binding, so the old unit is noted first
        // and unit 0, the one Draw uses, is selected before the query.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqA);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    }
    // Runs when Draw leaves its scope. The element buffer is not saved separately because GL keeps
    // that binding in the vertex array, so rebinding the array brings it back.
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
        // Unit 0 is still active here, so the texture returns to the unit it was read from; only
        // then is the caller's unit selected again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcA), static_cast<GLenum>(blendDstA));
        glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqA));
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissorTest);
        glDepthMask(depthMask);
    }
};
}  // namespace

UiGlRenderer::~UiGlRenderer() { Shutdown(); }

// A nonzero program_ marks the renderer as set up, so a repeated call changes nothing. It is
// assigned only after linking succeeds, so a failed call creates no buffers and a later one tries
// again.
bool UiGlRenderer::Init() {
    if (program_) return true;
    std::string error;
    const GLuint p = gl::LinkProgram("", gl::kScreenVertex, gl::kScreenFragment, error);
    if (!p) {
        log::Error("UI renderer: " + error);
        return false;
    }
    program_ = p;
    screenUniform_ = glGetUniformLocation(p, "uScreen");
    textureUniform_ = glGetUniformLocation(p, "uTexture");

    GLint prevVao = 0, prevBuffer = 0, prevTexture = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &prevBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // This binding is recorded in vao_, which is why Draw reaches ebo_ by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so the shader gets each colour byte as a fraction: 255 becomes 1.0 and 51
    // becomes 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));

    white_ = gl::CreateWhiteTexture();

    // The vertex array goes back first; from then on, no binding made here can alter what vao_
    // recorded.
    glBindVertexArray(static_cast<GLuint>(prevVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(prevBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
    return true;
}

void UiGlRenderer::Shutdown() {
    // Also covers the destructor running after an explicit Shutdown, since program_ is zero by
    // then.
    if (!program_) return;
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    // With the cache empty, a later Init starts afresh: each image is uploaded again when next
    // drawn, and Find remakes pixels that were let go.
    textures_.clear();
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    program_ = vao_ = vbo_ = ebo_ = white_ = 0;
}

// Gives the GL texture for an image id, uploading when needed, and falls back to white for an id
// that is not registered. An upload leaves the texture bound and changes the unpack settings, so
// it must run while a SavedState is alive.
unsigned UiGlRenderer::TextureFor(int id) {
    if (id == UiTextures::kWhite) return white_;
    const uint64_t version = UiTextures::Version(id);
    // Registered versions start at 1 and a new cache entry holds 0, so an entry that was never
    // uploaded cannot pass for current.
    if (auto it = textures_.find(id); it != textures_.end() && it->second.name && it->second.version == version)
        return it->second.name;
    const UiImage* img = UiTextures::Find(id);
    if (!img || !img->Valid()) return white_;
    GlTexture& t = textures_[id];
    if (!t.name) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // A new entry is 0 by 0 and a valid image is larger, so the first upload takes this branch and
    // allocates storage. Later versions of the same size only overwrite the pixels.
    if (t.width != img->width || t.height != img->height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.width = img->width;
        t.height = img->height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img->width, img->height, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    }
    t.version = version;
    // The GPU has it now; an image that can be made again need not stay in memory twice.
    UiTextures::LetPixelsGo(id);
    return t.name;
}

// Counts four bytes a pixel, so a 256 by 256 image adds 262144. The white texture is not in the
// map and is left out.
uint64_t UiGlRenderer::TextureBytes() const {
    uint64_t bytes = 0;
    for (const auto& [id, t] : textures_) bytes += static_cast<uint64_t>(t.width) * static_cast<uint64_t>(t.height) * 4;
    return bytes;
}

void UiGlRenderer::ForgetReleasedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        int w = 0, h = 0;
        // Size answers from the registry alone, whereas Find could make a source rebuild pixels
        // just to test whether the id exists.
        if (UiTextures::Size(it->first, w, h)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.name);
        it = textures_.erase(it);
    }
}

void UiGlRenderer::Draw(const UiDrawList& list, Vec2i fb, Vec2 screen) {
    // The negated comparison also refuses a NaN screen size, which would otherwise reach the
    // scissor arithmetic below.
    if (!program_ || list.Empty() || fb.x <= 0 || fb.y <= 0 || !(screen.x > 0 && screen.y > 0)) return;
    SavedState saved;
    ForgetReleasedTextures();

    glViewport(0, 0, fb.x, fb.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that it accumulates as coverage: a half-transparent pixel over
    // an opaque one gives 0.5 + 1 * 0.5 = 1. With the colour factors it would give 0.75 and leave
    // the framebuffer partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenUniform_, screen.x, screen.y);
    glUniform1i(textureUniform_, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);

    // Clip rectangles are in screen units but glScissor takes framebuffer pixels. Rounding
    // outwards keeps partly covered edge pixels: at a scale of 2, a clip from 10.3 to 15.3 spans
    // 20.6 to 30.6 and becomes pixels 20 up to 31, a width of 11.
    const float sx = static_cast<float>(fb.x) / screen.x, sy = static_cast<float>(fb.y) / screen.y;
    for (const UiDrawBatch& b : list.batches) {
        if (b.indexCount == 0) continue;
        if (b.clipped) {
            const int x0 = static_cast<int>(std::floor(b.clip.x * sx)), y0 = static_cast<int>(std::floor(b.clip.y * sy));
            const int x1 = static_cast<int>(std::ceil(b.clip.XMax() * sx)), y1 = static_cast<int>(std::ceil(b.clip.YMax() * sy));
            // glScissor rejects negative sizes and would keep the previous batch's box, so such a
            // batch is skipped.
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            // The previous batch, or the caller, may have left the test on.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        // With an element buffer bound, the last argument is a byte offset: firstIndex 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
}

// The list is built even when Init failed; Draw then returns at once. Keeping it in list_ between
// frames lets an unchanged interface reuse it.
void UiGlRenderer::RenderFrame(Vec2i fb) {
    BuildUiDrawList(list_);
    Draw(list_, fb, {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

}  // namespace engine
