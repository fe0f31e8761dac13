// The end of the frame: the screen view smoothed into the final picture, the interface drawn
// over it, and the copy to the window (or the picture drawn into the window itself).
#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/gl/GLBackendImpl.h"

namespace engine::render_detail::glbackend {

void GLBackend::EndFrame() {
    gpuTimer_.EndPasses();
    std::string error;
    // Without a screen camera this frame the interface draws alone, over black. Smoothing a black
    // screen gives black, so the picture is cleared instead: a run's first frame has no camera
    // yet, and it shows sooner without the smoothing program's first use on a software driver.
    const int w = screenDrawn_ ? Scene().width : std::max(1, Screen::Width());
    const int h = screenDrawn_ ? Scene().height : std::max(1, Screen::Height());
    // A desktop window of the picture's own size is drawn into directly: no copy of the whole
    // picture every frame, and on a software driver no copying program to build before the
    // first frame can show. Otherwise the picture is made in a target of its own and scaled.
    drawnToWindow_ = !gl::kEmbedded && options_.present && options_.presentWidth == w && options_.presentHeight == h;
    GLuint picture = 0;
    if (!drawnToWindow_) {
        if (!EnsureTarget(Final(), w, h, 1, 0, GL_RGBA8, error)) {
            ReportOnce("screen: " + error);
            return;
        }
        picture = Final().fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (screenDrawn_) {
        glDepthMask(GL_FALSE);
        glUseProgram(smooth_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Scene().color);
        glUniform1i(glGetUniformLocation(smooth_, "uScene"), 0);
        glUniform2f(glGetUniformLocation(smooth_, "uTexel"), 1.0f / static_cast<float>(Scene().width),
                    1.0f / static_cast<float>(Scene().height));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (ui_.Ready()) {
        glBindFramebuffer(GL_FRAMEBUFFER, picture);
        glViewport(0, 0, w, h);
        ui_.RenderFrame(Vec2i(w, h));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!drawnToWindow_ && options_.present && options_.presentWidth > 0 && options_.presentHeight > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Final().fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, options_.presentWidth, options_.presentHeight);
        glBlitFramebuffer(0, 0, Final().width, Final().height, 0, 0, options_.presentWidth, options_.presentHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The finished frame goes to the driver now, as a window's swap would send it. Without
    // one (offscreen) it would wait for the next frame's first draw, and a software driver
    // would then start its threads on it inside the next camera's pass.
    glFlush();
}

}  // namespace engine::render_detail::glbackend
