#pragma once
// The OpenGL scene backend's one class, declared for the files that implement it, one idea each:
//   GlSetup.cpp      programs, buffers and the fixed textures; freeing them
//   GlResources.cpp  the per-frame releases, mesh and texture upload and their caches
//   GlScenePass.cpp  a camera's pass: target, clear or sky, instanced and CPU-merged batches
//   GlPointPass.cpp  small squares drawn as points, and rows of them drawn as strips
//   GlFramePass.cpp  the end of the frame: smoothing, the interface, presenting
//   GlReadBack.cpp   screenshots and render-texture read-back
#include "engine/render/gl/GlApi.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GLBackend.h"
#include "engine/render/GlGpuTimer.h"
#include "engine/render/gl/GlResources.h"
#include "engine/ui/UiGlRenderer.h"

namespace engine::render_detail::glbackend {

class GLBackend final : public GLRenderBackend {
public:
    explicit GLBackend(const GLBackendOptions& o) : options_(o) {}
    ~GLBackend() override { Free(); }

    bool Init(std::string& error);
    const char* Name() const override { return "opengl"; }
    bool Graphical() const override { return true; }
    void InitGpuTimer() { gpuTimer_.Init(); }
    void SetPresentSize(int w, int h) override;
    void BeginFrame() override;
    void Draw(const DrawFrame& f) override;
    void EndFrame() override;
    bool ReadScreen(Picture& out) override;

    bool ReadTexture(const RenderTexture& texture, Picture& out) override;
    GpuMemory Memory() const override;

private:

    void ReportOnce(const std::string& message) {
        if (reported_.insert(message).second) log::Error("renderer: " + message);
    }

    void DrawBackground(const DrawFrame& f, int w, int h);
    static void Upload(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, size_t bytes);

    struct DrawState {
        Program* program = nullptr;
        GLuint texture = 0;
        GLuint lut = 0;  // texture unit 2
        BlendMode blend = BlendMode::Opaque;
        bool cull = true;
        bool operator==(const DrawState&) const = default;
    };
    void Apply(const DrawState& s);
    // Links `p` the first time a draw needs it, so that a frame shows without waiting for every
    // program the game may later draw with. False when it does not link (reported once).
    bool Linked(Program& p);
    void FlushMerged();
    bool IsPointProgram(const Program* p) const { return p >= pointPrograms_ && p < pointPrograms_ + 4; }

    // Appends a batch of squares as points when every one of them can be one: turned only about
    // z, the same size both ways, and within the sizes the driver draws. Nothing is appended
    // otherwise. The points join the pending ones when they differ at most in the variant.
    bool AppendPoints(const Batch& b, const GpuMesh& mesh, DrawState state);

    // Squares of a whole picture laid out one cell apart along a row (a board's cell markers)
    // are one strip over the row, which draws each picture in its cell and leaves the gaps: a
    // big board's rows are drawn instead of each of its cells. Takes the runs of two or more
    // among the points from `first` on, in their order, into the row buffers; false when there
    // are none.
    bool TakeRows(size_t first);
    void DrawRows(DrawState state);

    // Writes every instance of a batch into the merged vertex buffer in world space.
    void AppendMerged(const Batch& b, const DrawFrame& f, bool skinned);
    GpuMesh* MeshFor(const Mesh& m);
    GLuint TextureFor(const Texture& t);
    GLuint FloatTextureFor(const FloatTexture2D& t);
    static void FreeMesh(GpuMesh& g);
    void Free();
    GLBackendOptions options_;
    Program programs_[3][3];  // shader kind x (instanced, skinned, batched on the CPU)
    Program pointPrograms_[4];  // by kPointTurn and kPointEmission
    Program rowProgram_;        // rows of pictures one cell apart
    float maxPointSize_ = 1;
    GLuint pointVao_ = 0, pointVbo_ = 0;
    GLsizeiptr pointCapacity_ = 0;
    std::vector<float> pointVertices_;
    GLuint batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    GLsizeiptr instanceCapacity_ = 0, boneCapacity_ = 0, batchVboCapacity_ = 0, batchIboCapacity_ = 0;
    std::vector<float> batchVertices_;
    std::vector<float> rowVertices_;
    std::vector<uint32_t> rowIndices_;
    std::vector<Vec4> instanceStaging_;
    std::vector<size_t> instanceOffsets_;  // by batch, into instanceStaging_
    std::vector<Vec3> scratchPos_, scratchNrm_;
    const Program* current_ = nullptr;
    bool facesZ_ = false;
    bool uploaded_ = false;
    float pointScale_ = 1;
    const DrawFrame* frame_ = nullptr;
    DrawState pendingState_;
    int pending_ = 0;
    std::vector<uint32_t> batchIndices_;
    GLuint background_ = 0, emptyVao_ = 0, smooth_ = 0;
    // Two of each, used in turn offscreen: the software rasteriser may still be finishing the last
    // frame from one while the next is drawn into the other. A window uses the first of each only.
    Target scenes_[2];
    Target finals_[2];  // the smoothed screen, with the interface on top: what is shown and read
    int turn_ = 0;
    Target& Scene() { return scenes_[turn_]; }
    // Each frame clears the screen's depth before it draws, so the two screen targets taking
    // turns share one depth buffer (4 bytes a pixel: 8 MB at 1080 x 1920).
    void ShareScreenDepth(Target& t);
    GLuint screenDepth_ = 0;
    int screenDepthWidth_ = 0, screenDepthHeight_ = 0;
    Target& Final() { return finals_[turn_]; }
    float cutoff_ = 0.5f;
    GLuint instanceVbo_ = 0, boneBuffer_ = 0, boneTexture_ = 0, white_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, Target> targets_;
    bool screenDrawn_ = false;
    bool drawnToWindow_ = false;  // the last picture went straight into the window (EndFrame)
    std::set<std::string> reported_;
    UiGlRenderer ui_;
    GlGpuTimer gpuTimer_;
};

}  // namespace engine::render_detail::glbackend
