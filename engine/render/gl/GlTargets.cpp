// Drawing targets: creation at a size and format, freeing, resolving multisampled buffers, and
// the depth buffer the two screen targets share.
#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/gl/GLBackendImpl.h"

namespace engine::render_detail::glbackend {

GLenum InternalFormat(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::ARGB32: return GL_RGBA8;
        case RenderTextureFormat::ARGBHalf: return GL_RGBA16F;
        case RenderTextureFormat::RGB565: return GL_RGB565;
        case RenderTextureFormat::R8: return GL_R8;
    }
    // Reached only by a value outside the cases above, which then gets plain eight-bit RGBA.
    return GL_RGBA8;
}

// Estimates the memory of one target; a depth buffer borrowed through sharedDepth is not counted.
// At 100 by 100 in RGBA8 with depth, a plain target takes 10000 * (4 + 4) = 80000 bytes; with 4
// samples it takes 10000 * (4 + 4 * (4 + 4)) = 360000, as the depth then exists only in the
// multisampled buffer.
uint64_t TargetBytes(const Target& t) {
    if (!t.fbo) return 0;
    const uint64_t texel = t.format == GL_R8 ? 1 : t.format == GL_RGB565 ? 2 : t.format == GL_RGBA16F ? 8 : 4;
    // Depth is kept in 32 bits by most drivers, whichever of 16 or 24 is asked for.
    const uint64_t depth = t.depthBits > 0 ? 4 : 0;
    const uint64_t pixels = static_cast<uint64_t>(t.width) * static_cast<uint64_t>(t.height);
    const uint64_t samples = t.msFbo ? static_cast<uint64_t>(t.samples) : 0;
    return pixels * (texel + (t.msFbo ? 0 : depth) + samples * (texel + depth));
}

// Deletes what the target owns. sharedDepth belongs to the backend, so it is only forgotten here.
// The blank target has fbo 0, which makes EnsureTarget build it anew.
void FreeTarget(Target& t) {
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
    if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Makes t fit the request, keeping it untouched when everything already matches. Otherwise the old
// objects are deleted, so texture or framebuffer names copied from t earlier must not be used
// after the call. On failure t is blank and error says which size was refused.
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
    // 24 or more asks for 24 bits and anything smaller for 16; at 0 no depth buffer is made at
    // all.
    const GLenum depthFormat = depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;

    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Only storage is allocated, so the contents are undefined until something is drawn. GLES
    // accepts only certain pairings of internal format, format and type, so a new format needs its
    // own entry in both choices.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0,
                 format == GL_R8 ? GL_RED : format == GL_RGB565 ? GL_RGB : GL_RGBA,
                 format == GL_RGBA16F ? GL_HALF_FLOAT : format == GL_RGB565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE,
                 nullptr);
    // There is a single level, and the default minifying filter expects mipmaps, which would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // With multisampling the depth test happens in the multisampled buffers, so the resolved side
    // needs no depth.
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
    // Drawing goes to msFbo and Resolve copies it into the texture. Colour and depth must have the
    // same sample count, or the framebuffer is incomplete.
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
            // A zero msFbo tells Resolve and TargetBytes that drawing goes straight into the
            // texture.
            t.msFbo = t.msColor = t.msDepth = 0;
            t.samples = 1;
            // The depth buffer was left out above because samples was more than 1, so the plain
            // framebuffer gets it now.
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


// t needs its framebuffer and size from EnsureTarget, and has to be single-sampled like this depth
// buffer.
void GLBackend::ShareScreenDepth(Target& t) {
    if (!screenDepth_ || screenDepthWidth_ != t.width || screenDepthHeight_ != t.height) {
        // New storage keeps the buffer's name, so the other target keeps it attached; GL 3 and
        // GLES 3 draw into attachments of unlike sizes, and that target is made again at the
        // new size before it draws anyway.
        if (!screenDepth_) glGenRenderbuffers(1, &screenDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        screenDepthWidth_ = t.width;
        screenDepthHeight_ = t.height;
    }
    // A target that was made again has sharedDepth back at 0, so it gets past this line and is
    // attached anew. In that case t.fbo stays bound on return.
    if (t.sharedDepth == screenDepth_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    t.sharedDepth = screenDepth_;
}

void Resolve(const Target& t) {
    if (!t.msFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    // Only colour is copied, so depth cannot be read from the target afterwards. Both rectangles
    // are the same size because a multisampled blit does not allow scaling.
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::render_detail::glbackend
