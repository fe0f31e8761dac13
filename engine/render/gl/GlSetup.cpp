// Setting the backend up: every program, the shared buffers and vertex layouts, the white
// texture; and freeing all of it.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/gl/GLBackendImpl.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine::render_detail::glbackend {

// Returns false with the reason in error when the context is too old, either full-screen program
// fails to link, or OpenGL holds an error at the end. It needs a current context. Versions are
// held as major times ten plus minor, so 33 prints as 3.3.
bool GLBackend::Init(std::string& error) {
    if (gl::Version() < gl::kNeededVersion) {
        error = std::string(gl::kEmbedded ? "OpenGL ES" : "OpenGL") + " " + std::to_string(gl::kNeededVersion / 10) +
                "." + std::to_string(gl::kNeededVersion % 10) + " is needed, the context offers " +
                std::to_string(gl::Version() / 10) + "." + std::to_string(gl::Version() % 10);
        return false;
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // One sample means no multisampling. A request for 8 where the driver offers 4 becomes 4, and
    // 0 becomes 1. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    options_.samples = std::clamp(options_.samples, 1, std::max(1, static_cast<int>(maxSamples)));
    // The scene's programs are linked on their first use (Linked); the two below, which every
    // frame with a camera draws with, show at once whether this driver takes our shaders.
    const char* kinds[3] = {"#define LIT\n", "#define UNLIT\n", "#define PARTICLE\n"};
    const char* variants[3] = {"", "#define SKINNED\n", "#define PRETRANSFORMED\n"};
    const auto define = [](Program& p, std::string defines, const char* vertex, const char* fragment) {
        p.defines = std::move(defines);
        p.vertex = vertex;
        p.fragment = fragment;
    };
    // The first index is the kind and the second the variant, so programs_[1][2] is UNLIT with
    // PRETRANSFORMED. Reordering either array changes what the indices mean.
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 3; ++s)
            define(programs_[k][s], std::string(kinds[k]) + variants[s], kVertexSource, kFragmentSource);
    // TILED reads the filled share of a cell from aParams.x, where the lit path expects the
    // fresnel power, so it goes with UNLIT. vFill is only written in the PRETRANSFORMED branch.
    define(rowProgram_, "#define UNLIT\n#define PRETRANSFORMED\n#define TILED\n", kVertexSource, kFragmentSource);
    // v is a set of bits: 0 is the plain point, 3 has both turn and emission. The loop reaches
    // every combination only while the two flags are the bits 1 and 2.
    for (int v = 0; v < 4; ++v)
        define(pointPrograms_[v],
               std::string(v & kPointTurn ? "#define TURN\n" : "") + (v & kPointEmission ? "#define EMISSION\n" : ""),
               kPointVertex, kPointFragment);
    GLfloat pointRange[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    maxPointSize_ = pointRange[1];
    glGenVertexArrays(1, &pointVao_);
    glGenBuffers(1, &pointVbo_);
    glBindVertexArray(pointVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo_);
    {
        const GLsizei pstride = kPointFloats * sizeof(float);
        const int psizes[6] = {3, 1, 4, 2, 3, 4};
        // The offsets run 0, 3, 4, 8, 10, 13 floats and end at 17, which kPointFloats has to
        // equal; sizes and order follow the inputs of kPointVertex. The offset must grow before
        // loc does, or it would add the next attribute's size.
        for (GLuint loc = 0, off = 0; loc < 6; off += static_cast<GLuint>(psizes[loc]), ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, psizes[loc], GL_FLOAT, GL_FALSE, pstride,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(off) * sizeof(float)));
        }
    }
    glBindVertexArray(0);
    smooth_ = gl::LinkProgram("", kBackgroundVertex, kSmoothFragment, error);
    if (!smooth_) return false;
    background_ = gl::LinkProgram("", kBackgroundVertex, kBackgroundFragment, error);
    if (!background_) return false;

    // kBackgroundVertex reads no attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    gl::CreateBoneStore(boneBuffer_, boneTexture_);

    white_ = gl::CreateWhiteTexture();

    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchIbo_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    // The index buffer binding is stored in the vertex array, so batchVao_ has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    const GLsizei bstride = kBatchFloats * sizeof(float);
    const int sizes[6] = {3, 3, 2, 4, 3, 3};
    // Offsets 0, 3, 6, 8, 12, 15 and a total of 18 floats, in the order of the PRETRANSFORMED
    // inputs of kVertexSource.
    for (GLuint loc = 0, off = 0; loc < 6; off += static_cast<GLuint>(sizes[loc]), ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, sizes[loc], GL_FLOAT, GL_FALSE, bstride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(off) * sizeof(float)));
    }
    glBindVertexArray(0);
    // The interface draws over every frame; without it the scene still draws.
    ui_.Init();
    // OpenGL keeps an error until it is read, so one left by an earlier call on this context also
    // ends up here.
    return glGetError() == GL_NO_ERROR || (error = "OpenGL reported an error while setting up", false);
}

void GLBackend::SetPresentSize(int w, int h) {
    options_.presentWidth = w;
    options_.presentHeight = h;
}

void GLBackend::FreeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    // Blank names make a second call on the same mesh do nothing.
    g = GpuMesh{};
}

void GLBackend::Free() {
    gpuTimer_.Free();
    ui_.Shutdown();
    for (auto& [id, m] : meshes_) FreeMesh(m);
    meshes_.clear();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    for (auto& [id, t] : targets_) FreeTarget(t);
    targets_.clear();
    for (Target& t : scenes_) FreeTarget(t);
    // Targets only borrow this buffer and FreeTarget leaves it alone, so it is deleted here once.
    // The zero makes ShareScreenDepth create a new one.
    if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
    screenDepth_ = 0;
    // Programs are linked on first use, so those that were never drawn with still have id 0.
    for (auto& kind : programs_)
        for (Program& p : kind)
            if (p.id) glDeleteProgram(p.id);
    if (background_) glDeleteProgram(background_);
    if (smooth_) glDeleteProgram(smooth_);
    for (Target& t : finals_) FreeTarget(t);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
    if (pointVao_) glDeleteVertexArrays(1, &pointVao_);
    if (pointVbo_) glDeleteBuffers(1, &pointVbo_);
    for (Program& p : pointPrograms_)
        if (p.id) glDeleteProgram(p.id);
    if (rowProgram_.id) glDeleteProgram(rowProgram_.id);
    if (batchVbo_) glDeleteBuffers(1, &batchVbo_);
    if (batchIbo_) glDeleteBuffers(1, &batchIbo_);
    gl::DeleteBoneStore(boneBuffer_, boneTexture_);
    if (white_) glDeleteTextures(1, &white_);
}

}  // namespace engine::render_detail::glbackend

namespace engine::render_detail {

std::unique_ptr<GLRenderBackend> GLRenderBackend::Create(const GLBackendOptions& options, std::string& error) {
    auto b = std::make_unique<glbackend::GLBackend>(options);
    // The timer is set up only once Init has accepted the context.
    if (!b->Init(error)) return nullptr;
    b->InitGpuTimer();
    return b;
}

}  // namespace engine::render_detail
