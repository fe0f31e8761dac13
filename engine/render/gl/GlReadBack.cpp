// Reading pictures back: the finished screen (screenshots) and render textures.

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/gl/GLBackendImpl.h"

namespace engine::render_detail::glbackend {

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

bool GLBackend::ReadScreen(Picture& out) {
    if (!drawnToWindow_) return ReadTarget(Final(), out);
    // A picture drawn into the window is read from its back buffer: the window drivers read the
    // screen after the frame and before the swap.
    out = Picture(options_.presentWidth, options_.presentHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    out.FlipVertically();
    return true;
}

bool GLBackend::ReadTexture(const RenderTexture& texture, Picture& out) {
    auto it = targets_.find(texture.Id());
    if (it == targets_.end()) return false;
    return ReadTarget(it->second, out);
}

}  // namespace engine::render_detail::glbackend
