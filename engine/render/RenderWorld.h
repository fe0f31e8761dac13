#pragma once
// The render world: every renderer that is enabled on a shown object, the backend that draws
// them, and the frame's camera passes. Each frame the cameras that draw into render textures go
// first, then the screen cameras by depth, then the user interface on top.
// Headless runs use a backend that draws nothing but keeps every count, so tests can ask what
// a camera would show.
//
// This folder: what to draw above how to draw it. Renderer, Camera, Material, Mesh, Particles and
// Light are the scene side; RenderWorld.cpp registers renderers and runs the frame, RenderPass.cpp
// turns one camera's view into batches (culling, looks, grouping, order). Backend.h is the
// interface below; HeadlessBackend draws nothing, gl/ is the OpenGL backend, one pass or resource
// kind per file (see gl/GLBackendImpl.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Color.h"

namespace engine {

class Renderer;
class RenderTexture;
struct Picture;

namespace render_detail {
class RenderBackend;
}

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

// One camera pass as the renderer sees it.
struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};
    bool orthographic = false;
    int pixelWidth = 1;
    int pixelHeight = 1;
    CameraClear clear = CameraClear::Sky;
    Color clearColor{0.2f, 0.3f, 0.45f, 1};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: layer n
    RenderTexture* target = nullptr;     // null: the screen
};

struct RenderStats {
    int cameras = 0;
    int visible = 0;     // renderers drawn
    int culled = 0;      // outside the view or its layers
    int batches = 0;     // instanced draws
    int instances = 0;
    long long triangles = 0;
};

class RenderWorld {
public:
    static RenderWorld& Get();

    void Register(Renderer* r);
    void Unregister(Renderer* r);
    const std::vector<Renderer*>& Renderers() const { return renderers_; }

    // The backend draws; the headless one is used until another is set. Setting null goes back
    // to the headless one.
    void SetBackend(std::unique_ptr<render_detail::RenderBackend> backend);
    render_detail::RenderBackend& Backend();
    bool Graphical() const;

    // The screen cameras of a frame come from here (the camera module fills it); each entry is
    // (depth, view). Render-texture views are drawn before screen views.
    using ViewSource = std::function<void(std::vector<std::pair<float, CameraView>>&)>;
    void SetViewSource(ViewSource source) { viewSource_ = std::move(source); }

    // A whole frame: every camera, then the interface. Installed as the frame loop's render hook.
    void RenderFrame();
    // One camera pass now (a render box drawing its texture on demand).
    void Render(const CameraView& view);

    // The renderers a view would draw (enabled, shown, on its layers, inside it).
    std::vector<const Renderer*> VisibleRenderers(const CameraView& view) const;

    // Counts of the last frame (RenderFrame) and of the last single pass.
    const RenderStats& FrameStats() const { return frameStats_; }
    const RenderStats& PassStats() const { return passStats_; }

    // Pixels drawn (false on the headless backend).
    bool ReadScreen(Picture& out);
    bool ReadTexture(const RenderTexture& texture, Picture& out);

    // Forgets the view source, the counts and the render settings; the backend stays (whoever
    // set it owns that choice). Part of resetting the engine.
    static void Reset();

private:
    RenderWorld();
    ~RenderWorld();
    struct Builder;

    std::vector<Renderer*> renderers_;
    std::unique_ptr<render_detail::RenderBackend> backend_;
    std::unique_ptr<Builder> builder_;
    ViewSource viewSource_;
    RenderStats frameStats_;
    RenderStats passStats_;
    friend struct RenderWorldAccess;
};

// The frame loop's render hook.
void RenderFrameHook();

}  // namespace engine
