// The backend of runs without a screen: frames are built and counted, nothing is drawn.
#include "engine/render/Backend.h"

namespace engine::render_detail {

namespace {
class HeadlessBackend : public RenderBackend {
public:
    const char* Name() const override { return "headless"; }
    bool Graphical() const override { return false; }
    void BeginFrame() override {
        // Nothing holds backend copies, but the queues must not grow for ever.
        TakeMeshReleases();
        TakeTextureReleases();
    }
    void Draw(const DrawFrame&) override {}
    bool ReadScreen(Picture&) override { return false; }
    bool ReadTexture(const RenderTexture&, Picture&) override { return false; }
};
}  // namespace

std::unique_ptr<RenderBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine::render_detail
