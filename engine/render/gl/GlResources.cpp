// Resources on the GPU: releases at the start of a frame, meshes and textures uploaded on first
// use and again when they change.
#include <algorithm>
#include <cstring>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/gl/GLBackendImpl.h"

namespace engine::render_detail::glbackend {

// Keeps GPU copies of meshes and textures in step with the engine's objects, in maps keyed by
// object id. MeshFor, TextureFor and FloatTextureFor look up the entry, compare its stored version
// with the object's and upload again when they differ, so an unchanged resource costs a lookup.
// BeginFrame frees what was released since it last ran, before the frame's draws ask for anything,
// and chooses which of two sets of targets the frame uses. Upload serves the streaming buffers
// that are refilled while drawing, and Memory adds up the byte counts noted at upload.
void GLBackend::BeginFrame() {
    // A released mesh may have no entry here, since entries are made on the first draw; such an id
    // is passed over.
    for (uint64_t id : TakeMeshReleases()) {
        auto it = meshes_.find(id);
        if (it == meshes_.end()) continue;
        FreeMesh(it->second);
        meshes_.erase(it);
    }
    // Picture textures and render textures share this list of releases, so the id is looked up in
    // both maps.
    for (uint64_t id : TakeTextureReleases()) {
        if (auto it = textures_.find(id); it != textures_.end()) {
            glDeleteTextures(1, &it->second.id);
            textures_.erase(it);
        }
        if (auto it = targets_.find(id); it != targets_.end()) {
            FreeTarget(it->second);
            targets_.erase(it);
        }
    }
    // Nothing has been drawn to the screen in this frame yet; Draw sets this once it has a screen
    // target.
    screenDrawn_ = false;
    // Taking turns lets a software driver finish the last frame while this one is drawn offscreen.
    // A window's swap has waited for the last frame already (and a hardware driver orders its own
    // work), so a window keeps to the first of each: 4 bytes a pixel less, 8 where it also needs
    // a picture target to scale from.
    if (!options_.present) turn_ ^= 1;
    gpuTimer_.BeginFrame();
}

// Refills a buffer from its start and leaves it bound to `target`, which FlushMerged relies on.
// Storage grows by at least doubling and never shrinks: with a capacity of 1000, 1200 bytes make
// it 2000, and 5000 bytes make it 5000. Glyphs of old data need no copying, as the whole content
// is sent anew.
void GLBackend::Upload(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    // At least 16 bytes are reserved, so the buffer has storage even when there is nothing to
    // send.
    const GLsizeiptr need = static_cast<GLsizeiptr>(std::max<size_t>(bytes, 16));
    if (need > capacity) {
        capacity = std::max(need, capacity * 2);
        glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Returns the mesh's buffers, uploading them when the version has changed, or null when it cannot
// be drawn. Callers must skip a null mesh.
GpuMesh* GLBackend::MeshFor(const Mesh& m) {
    GpuMesh& g = meshes_[m.Id()];
    if (g.version == m.Version()) return g.bad ? nullptr : &g;
    // Noted before the checks, so a refused mesh is not validated again until its version changes.
    g.version = m.Version();
    std::string problem = m.Validate();
    if (!problem.empty() || m.indices.empty()) {
        g.bad = true;
        ReportOnce("mesh \"" + m.name + "\" is not drawn: " + (problem.empty() ? "it has no triangles" : problem));
        return nullptr;
    }
    g.bad = false;
    g.skinLayout = m.IsSkinned() || m.BlendShapeCount() > 0;
    g.square = false;
    // Looks for a four-cornered, unskinned square, which Draw may hand to AppendPoints instead of
    // merging its triangles.
    if (m.vertices.size() == 4 && m.indices.size() == 6 && m.uv.size() == 4 && !g.skinLayout) {
        const Bounds& bb = m.GetBounds();
        const Vec3 size = bb.Size();
        // The bounds must be as wide as they are high and practically flat in z. The width must be
        // above zero, because it divides below.
        bool corners = std::fabs(size.x - size.y) < 1e-5f && size.z < 1e-6f && size.x > 0;
        // The picture must lie straight on it: uv a scaled, shifted copy of the position.
        Vec2 uvMin(1e30f), uvMax(-1e30f);
        for (const Vec2& t : m.uv) uvMin = glm::min(uvMin, t), uvMax = glm::max(uvMax, t);
        const Vec2 uvSize = uvMax - uvMin;
        for (size_t i = 0; i < 4 && corners; ++i) {
            // For a square from -0.5 to 0.5 with uv from 0 to 1, the vertex (0.5, -0.5) must have
            // uv (1, 0). A picture mirrored in u fails here. The corners must also share one
            // colour, as a point has a single one.
            const Vec2 want = uvMin + (Vec2(m.vertices[i]) - Vec2(bb.min)) / size.x * uvSize;
            corners = glm::length(want - m.uv[i]) < 1e-4f && (m.colors.empty() || m.colors[i] == m.colors[0]);
        }
        if (corners && uvSize.x > 0 && uvSize.y > 0) {
            g.square = true;
            g.squareHalf = size.x * 0.5f;
            g.squareCenter = bb.Center();
            g.squareUv = Vec4(uvMin, uvSize);
        }
    }
    const size_t n = m.vertices.size();
    // Twelve floats are position, normal, uv and colour. The long layout adds four bone indices,
    // four weights and two blend shapes of six floats: 12 + 4 + 4 + 12 = 32.
    const size_t floats = g.skinLayout ? 32 : 12;
    std::vector<float> data(n * floats, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * floats];
        const Vec3 p = m.vertices[i];
        const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 0, -1);
        const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0);
        const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        const float base[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::memcpy(d, base, sizeof base);
        if (!g.skinLayout) continue;
        // A vertex without weights keeps the zeros the array was filled with.
        if (i < m.boneWeights.size()) {
            // Heaviest first: the shader stops at the first zero weight.
            std::array<std::pair<float, int>, 4> w;
            for (size_t k = 0; k < 4; ++k)
                w[k] = {std::max(0.0f, m.boneWeights[i].weight[k]), std::max(0, m.boneWeights[i].index[k])};
            // Weights 0.2, 0.5, 0.3, 0 become 0.5, 0.3, 0.2, 0, and their bone indices move with
            // them. Equal weights keep their order.
            std::stable_sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (size_t k = 0; k < 4; ++k) {
                d[12 + k] = static_cast<float>(w[k].second);
                d[16 + k] = w[k].first;
            }
        }
        for (int s = 0; s < kMaxGpuBlendShapes && s < m.BlendShapeCount(); ++s) {
            const BlendShape& shape = m.blendShapes[static_cast<size_t>(s)];
            const Vec3 dp = shape.deltaVertices[i];
            const Vec3 dn = i < shape.deltaNormals.size() ? shape.deltaNormals[i] : Vec3(0);
            float* o = d + 20 + s * 6;
            o[0] = dp.x, o[1] = dp.y, o[2] = dp.z, o[3] = dn.x, o[4] = dn.y, o[5] = dn.z;
        }
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // The vertex array must be bound first: it records the index buffer binding and the attribute
    // layout set below.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(floats * sizeof(float));
    auto attrib = [&](GLuint loc, int size, int offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
    };
    attrib(0, 3, 0);
    attrib(1, 3, 3);
    attrib(2, 2, 6);
    attrib(3, 4, 8);
    if (g.skinLayout) {
        attrib(4, 4, 12);
        attrib(5, 4, 16);
        attrib(6, 3, 20);
        attrib(7, 3, 23);
        attrib(8, 3, 26);
        attrib(9, 3, 29);
    } else {
        // The vertex array remembers enabled attributes, so a mesh that has lost its skin would
        // otherwise still read these with the old stride.
        for (GLuint loc = 4; loc < 10; ++loc) glDisableVertexAttribArray(loc);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    g.bytes = data.size() * sizeof(float) + m.indices.size() * sizeof(uint32_t);
    return &g;
}

// Adds up sizes without asking the driver. The shared screen depth counts four bytes a pixel, so
// 1920 by 1080 is 8,294,400 bytes; the sides are widened to 64 bits before multiplying.
GpuMemory GLBackend::Memory() const {
    GpuMemory m;
    for (const auto& [id, t] : textures_) m.textures += t.bytes;
    for (const auto& [id, g] : meshes_) m.meshes += g.bytes;
    for (const auto& [id, t] : targets_) m.targets += TargetBytes(t);
    for (const Target& t : scenes_) m.targets += TargetBytes(t);
    for (const Target& t : finals_) m.targets += TargetBytes(t);
    if (screenDepth_) m.targets += static_cast<uint64_t>(screenDepthWidth_) * static_cast<uint64_t>(screenDepthHeight_) * 4;
    m.interface = ui_.TextureBytes();
    return m;
}

// Returns the GL texture for any kind of texture, or 0 for an unknown kind or a render texture
// that has no target yet. Apply binds the white texture in place of 0.
GLuint GLBackend::TextureFor(const Texture& t) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
        auto it = targets_.find(rt->Id());
        return it == targets_.end() ? 0 : it->second.color;
    }
    if (auto* f = dynamic_cast<const FloatTexture2D*>(&t)) return FloatTextureFor(*f);
    auto* t2 = dynamic_cast<const Texture2D*>(&t);
    if (!t2) return 0;
    GpuTexture& g = textures_[t.Id()];
    // The id is tested too, because a fresh entry has version 0 and no GL texture behind it.
    if (g.id && g.version == t.Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = t.Version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Our pictures run from the top; GL's texture rows from the bottom, so that v = 0 is
    // the bottom of the picture, as in render textures.
    const size_t row = static_cast<size_t>(t2->Width()) * 4;
    // A reference, not a copy: its last use, the byte count, must stay ahead of LetPixelsGo.
    const std::vector<uint8_t>& pixels = t2->Pixels();
    std::vector<uint8_t> flipped(pixels.size());
    for (int y = 0; y < t2->Height(); ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(t2->Height() - 1 - y) * row],
                    row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->Width(), t2->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    const bool linear = t.filterMode == FilterMode::Bilinear;
    // The mipmapped filter set below needs the smaller levels; without them GL treats the texture
    // as incomplete.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
    // The smaller levels add a third.
    g.bytes = pixels.size() + (linear ? pixels.size() / 3 : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The GPU has it now; a picture that can be painted again need not stay in memory twice.
    t2->LetPixelsGo();
    return g.id;
}

}  // namespace engine::render_detail::glbackend

namespace engine::render_detail::glbackend {

// Shares textures_ with the byte pictures, so release and memory counting cover both kinds.
GLuint GLBackend::FloatTextureFor(const FloatTexture2D& t) {
    GpuTexture& g = textures_[t.Id()];
    if (g.id && g.version == t.Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = t.Version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Counted in floats, not bytes: a width of 64 gives 256 floats, and the copy multiplies by the
    // float size to move 1024 bytes.
    const size_t row = static_cast<size_t>(t.Width()) * 4;
    std::vector<float> flipped(t.Pixels().size());
    for (int y = 0; y < t.Height(); ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &t.Pixels()[static_cast<size_t>(t.Height() - 1 - y) * row],
                    row * sizeof(float));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, t.Width(), t.Height(), 0, GL_RGBA, GL_FLOAT, flipped.data());
    g.bytes = flipped.size() * sizeof(float);
    // Float textures are read texel by texel everywhere (WebGL blends them only with an extension).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

}  // namespace engine::render_detail::glbackend
