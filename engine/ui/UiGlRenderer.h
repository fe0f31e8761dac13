#pragma once
// Draws the user interface over a finished frame with OpenGL 3.3 core: uploads the UI textures
// (the glyph atlas, sprites) as their versions change and draws a UiDrawList with alpha
// blending and scissor clipping. It saves and restores the GL state it touches, so the frame's
// renderer makes one call at its end and carries on. Needs a current GL context for every call.
#include <cstdint>
#include <map>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiGlRenderer {
public:
    UiGlRenderer() = default;
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;
    // Frees its GL objects when Shutdown was not called; the context must still be current.
    ~UiGlRenderer();

    // Builds the shader and buffers; false, with the reason logged, when that fails (drawing
    // then does nothing).
    bool Init();
    void Shutdown();
    bool Ready() const { return program_ != 0; }

    // Draws `list`, whose coordinates are in `screenSize` units (engine::Screen), into a
    // framebuffer of `framebufferSize` pixels.
    void Draw(const UiDrawList& list, Vec2i framebufferSize, Vec2 screenSize);
    // This frame's list from the canvases, drawn: the call a frame makes after its cameras.
    void RenderFrame(Vec2i framebufferSize);
    const UiDrawList& LastList() const { return list_; }
    // The driver's memory behind the images uploaded so far.
    uint64_t TextureBytes() const;

private:
    struct GlTexture {
        unsigned name = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    unsigned TextureFor(int id);
    void ForgetReleasedTextures();

    unsigned program_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    unsigned white_ = 0;
    int screenUniform_ = -1;
    int textureUniform_ = -1;
    std::map<int, GlTexture> textures_;
    UiDrawList list_;
};

}  // namespace engine
