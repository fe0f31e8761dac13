#pragma once
// The OpenGL 3.3 core backend. It needs a current context (the window driver or an offscreen
// context makes one). Screen views draw into a target of the view's size; at the end of the
// frame a full-screen pass smooths its edges into the final picture, the interface is drawn
// over it and, when presenting, it is copied to the window. Render textures are multisampled.
#include <memory>
#include <string>

#include "engine/render/Backend.h"

namespace engine::render_detail {

struct GLBackendOptions {
    // Copy each finished frame to the context's own framebuffer (a window) at this size.
    bool present = false;
    int presentWidth = 0;
    int presentHeight = 0;
    int samples = 4;  // multisampling of render textures (1: off); screen views are smoothed instead
};

class GLRenderBackend : public RenderBackend {
public:
    // Null, with `error`, when the context lacks what the renderer needs.
    static std::unique_ptr<GLRenderBackend> Create(const GLBackendOptions& options, std::string& error);
    virtual void SetPresentSize(int width, int height) = 0;
};

}  // namespace engine::render_detail
