#pragma once
// Times the camera passes of each frame with OpenGL timer queries while GPU timing is on. A few
// queries go round in turn; each frame collects only results the driver already has, so the
// frame never waits for the GPU. Needs a current context; internal to the GL backend.
#include <array>
#include <cstdint>

namespace engine::render_detail {

class GlGpuTimer {
public:
    // After the context is up: whether the driver has timer queries.
    void Init();
    void Free();
    // At the start of a frame: publishes the newest finished result.
    void BeginFrame();
    // Around the frame's camera passes: the first pass begins, the end of the frame ends.
    void BeginPasses();
    void EndPasses();

private:
    static constexpr int kQueries = 4;
    bool supported_ = false;
    bool open_ = false;
    std::array<unsigned, kQueries> ids_{};
    std::array<bool, kQueries> pending_{};
    int next_ = 0;
};

}  // namespace engine::render_detail
