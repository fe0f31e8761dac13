// A camera's pass over the scene: its target, the clear or the sky, then every batch, instanced
// or merged on the CPU into one draw with its neighbours of the same state.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/gl/GLBackendImpl.h"

namespace engine::render_detail::glbackend {

namespace {

// A world matrix as three rows, with its normal matrix (the cofactors, normalised per use).
struct Affine {
    // The first three components of a row turn and scale, the fourth moves.
    Vec4 r0, r1, r2;
    Vec3 n0{0}, n1{0}, n2{0};
    // Without `normals` only Point may be used.
    Affine(const Vec4& a, const Vec4& b, const Vec4& c, bool normals = true) : r0(a), r1(b), r2(c) {
        // The three vectors for normals stay zero then, which saves the cross products for shading
        // that reads no normals.
        if (!normals) return;
        const Vec3 c0(a.x, b.x, c.x), c1(a.y, b.y, c.y), c2(a.z, b.z, c.z);
        // Cofactors equal the inverse transpose times the determinant, so a mirroring matrix would
        // turn the normals inside out; the sign undoes that.
        const float sign = glm::dot(c0, glm::cross(c1, c2)) < 0 ? -1.0f : 1.0f;
        // Scaling x by 2 gives the columns (1,0,0), (0,2,0), (0,0,2). The normal (1,1,0) becomes
        // (1,2,0) before normalising and stays perpendicular to the stretched surface.
        n0 = glm::cross(c1, c2) * sign;
        n1 = glm::cross(c2, c0) * sign;
        n2 = glm::cross(c0, c1) * sign;
    }
    Vec3 Point(const Vec3& p) const {
        const Vec4 h(p, 1.0f);
        return {glm::dot(r0, h), glm::dot(r1, h), glm::dot(r2, h)};
    }
    Vec3 Normal(const Vec3& n) const {
        const Vec3 w = n0 * n.x + n1 * n.y + n2 * n.z;
        const float len2 = glm::dot(w, w);
        // A zero normal, or a matrix that flattens two axes, leaves no direction; the fallback
        // avoids dividing by zero.
        return len2 > 1e-30f ? w / std::sqrt(len2) : Vec3(0, 0, -1);
    }
};

// Writes one vertex of kBatchFloats floats; the order here must match the attributes of batchVao_.
// Missing uvs become 0 and missing colours white, so the albedo alone shows. The fourth components
// of `emission` and `params` are not written.
void WriteVertex(float* out, const Mesh& m, size_t v, const Vec3& p, const Vec3& n, const Vec4& albedo,
                        const Vec4& emission, const Vec4& params) {
    const Vec2 uv = v < m.uv.size() ? m.uv[v] : Vec2(0);
    const Color c = v < m.colors.size() ? m.colors[v] : Color::White();
    out[0] = p.x, out[1] = p.y, out[2] = p.z;
    out[3] = n.x, out[4] = n.y, out[5] = n.z;
    out[6] = uv.x, out[7] = uv.y;
    out[8] = c.r * albedo.x, out[9] = c.g * albedo.y, out[10] = c.b * albedo.z, out[11] = c.a * albedo.w;
    out[12] = emission.x, out[13] = emission.y, out[14] = emission.z;
    out[15] = params.x, out[16] = params.y, out[17] = params.z;
}

}  // namespace

// Draws one camera's view. It prepares and clears the target, then walks the batches in order,
// either gathering them for FlushMerged or drawing them instanced. Gathered work is flushed before
// an instanced draw and at the end, so the batches reach GL in the order given. When the target
// cannot be made, the pass is reported and left out.
void GLBackend::Draw(const DrawFrame& f) {
    gpuTimer_.BeginPasses();
    const CameraView& v = f.view;
    Target* target = nullptr;
    std::string error;
    if (v.target) {
        Target& t = targets_[v.target->Id()];
        if (!EnsureTarget(t, v.target->Width(), v.target->Height(), options_.samples, v.target->DepthBits(),
                          InternalFormat(v.target->Format()), error)) {
            ReportOnce("render texture: " + error);
            return;
        }
        v.target->MarkCreated(true);
        target = &t;
    } else {
        // A window of no size still gets one pixel. The target is asked for without depth of its
        // own; the shared screen depth is attached next.
        if (!EnsureTarget(Scene(), std::max(1, v.pixelWidth), std::max(1, v.pixelHeight), 1, 0,
                          GL_RGBA8, error)) {
            ReportOnce("screen: " + error);
            return;
        }
        ShareScreenDepth(Scene());
        target = &Scene();
        screenDrawn_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(*target));
    glViewport(0, 0, target->width, target->height);
    // Clears obey the scissor and the write masks, so a state left by an earlier pass could cut
    // them short.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (v.clear) {
        case CameraClear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawBackground(f, target->width, target->height);
            break;
        case CameraClear::SolidColor:
            glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, v.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the picture already there, so this camera draws over an earlier one.
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }

    // Every instance of the pass goes up in one buffer, read as per-instance attributes
    // (far cheaper than fetching them in the shader on software GL); bones go in a buffer
    // texture. The buffers keep their storage: software GL reads vertices while drawing,
    // and fresh storage every pass costs page faults.
    // Uploaded at the first instanced draw: merged batches read them on the CPU.
    uploaded_ = false;

    // Has to follow the clear, since DrawBackground leaves the depth test and culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirrored view reverses the winding of triangles on screen, so the front side is swapped
    // with it.
    glFrontFace(f.mirrored ? GL_CCW : GL_CW);
    // Unit 1 belongs to the bones, as Apply tells the programs; unit 0 holds the main texture and
    // unit 2 the lut.
    glActiveTexture(GL_TEXTURE1);
    gl::BindBoneStore(boneTexture_);

    // Forces the first Apply to set the camera and light uniforms again, even for the program the
    // last pass ended with.
    current_ = nullptr;
    frame_ = &f;
    pending_ = 0;
    // Multisampled targets smooth cut-out edges by coverage; the others cut at half.
    cutoff_ = target->samples > 1 ? 0.01f : 0.5f;
    // Points stay upright on screen: only for a camera looking straight along +z.
    facesZ_ = glm::dot(glm::normalize(v.forward), Vec3(0, 0, 1)) > 0.999f;
    // Pixels per world unit at distance 1, or at any distance for an orthographic camera. One that
    // shows 10 units of height has 0.2 in the matrix; on 1080 rows that makes 0.2 * 0.5 * 1080 =
    // 108 pixels.
    pointScale_ = std::fabs(v.projection[1][1]) * 0.5f * static_cast<float>(target->height);
    batchVertices_.clear();
    batchIndices_.clear();
    for (size_t bi = 0; bi < f.batches.size(); ++bi) {
        const Batch& b = f.batches[bi];
        GpuMesh* mesh = MeshFor(*b.mesh);
        if (!mesh) continue;
        const int kind = static_cast<int>(b.shader);
        // The mesh must have the long vertex layout as well, or the bone attributes would have no
        // data.
        const bool skinned = b.skinned && mesh->skinLayout && b.shader != ShaderKind::Particle;
        // Software GL pays per draw and per instance: small meshes are merged on the CPU,
        // consecutive batches with the same state into one draw (dynamic batching).
        const bool merge = Mergeable(b);
        DrawState state;
        // Variant 0 is instanced, 1 instanced with bones, 2 merged. Merging comes first because
        // AppendMerged has already posed skinned vertices on the CPU.
        state.program = &programs_[kind][merge ? 2 : skinned ? 1 : 0];
        state.texture = b.texture ? TextureFor(*b.texture) : 0;
        state.lut = b.lut && !merge ? TextureFor(*b.lut) : 0;
        state.blend = b.blend;
        // Particles are drawn from both sides.
        state.cull = b.shader != ShaderKind::Particle;
        if (merge) {
            // When AppendPoints declines, the batch goes on to be merged as triangles.
            if (mesh->square && !skinned && b.shader == ShaderKind::Unlit && facesZ_ &&
                AppendPoints(b, *mesh, state))
                continue;
            // Only neighbours are joined: states A, A, B, A make three draws, which keeps the
            // order that blending depends on. pendingState_ means something only while pending_ is
            // above zero.
            if (pending_ > 0 && !(pendingState_ == state)) FlushMerged();
            pendingState_ = state;
            AppendMerged(b, f, skinned);
            ++pending_;
            continue;
        }
        // Earlier merged batches must be drawn first, and before Apply below, because the flush
        // sets a program and state of its own.
        FlushMerged();
        if (!uploaded_) {
            // The instances of every instanced batch of the pass, one after another.
            uploaded_ = true;
            instanceStaging_.clear();
            instanceOffsets_.assign(f.batches.size(), 0);
            for (size_t k = 0; k < f.batches.size(); ++k) {
                const Batch& x = f.batches[k];
                if (Mergeable(x) || !x.instances) continue;
                // Offsets count Vec4s, not bytes. After a first batch of 10 instances with stride
                // 6, the next starts at 60, which is byte 960.
                instanceOffsets_[k] = instanceStaging_.size();
                instanceStaging_.insert(instanceStaging_.end(), x.instances,
                                        x.instances + static_cast<size_t>(x.count) * x.stride);
            }
            Upload(GL_ARRAY_BUFFER, instanceVbo_, instanceCapacity_, instanceStaging_.data(),
                   instanceStaging_.size() * sizeof(Vec4));
            if (f.bones && !f.bones->empty())
                gl::UploadBones(boneBuffer_, boneTexture_, boneCapacity_, &f.bones->front().x, f.bones->size());
        }
        Apply(state);
        glBindVertexArray(mesh->vao);
        // The flush or the upload may have left another array buffer bound, and
        // glVertexAttribPointer records the one bound when it is called.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const int attribs = skinned ? kSkinnedInstanceVec4s : kInstanceVec4s;
        const GLsizei stride = static_cast<GLsizei>(b.stride * sizeof(Vec4));
        // Instance attributes take locations 10 to 15, after the mesh's own 0 to 9. The mesh's
        // vertex array remembers them, so those a previous skinned or plain draw enabled and this
        // one lacks are switched off.
        for (int k = 0; k < 6; ++k) {
            const GLuint loc = static_cast<GLuint>(10 + k);
            if (k >= attribs) {
                glDisableVertexAttribArray(loc);
                continue;
            }
            glEnableVertexAttribArray(loc);
            const uintptr_t at = (instanceOffsets_[bi] + static_cast<uintptr_t>(k)) * sizeof(Vec4);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at));
            // Moves on once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
    }
    FlushMerged();
    glBindVertexArray(0);
    // Depth writes must be on again, or a later depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // Render textures are resolved so that they can be sampled; the scene target was asked for
    // with a single sample.
    if (target != &Scene()) Resolve(*target);
    else screenDrawn_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the two-colour background with one triangle that has no vertex data. It changes depth,
// culling and blend state, so it must run before Draw sets up its own.
void GLBackend::DrawBackground(const DrawFrame& f, int w, int h) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(background_);
    glUniform3f(glGetUniformLocation(background_, "uTop"), f.backgroundTop.r, f.backgroundTop.g, f.backgroundTop.b);
    glUniform3f(glGetUniformLocation(background_, "uBottom"), f.backgroundBottom.r, f.backgroundBottom.g,
                f.backgroundBottom.b);
    // The height relative to the width: 1920 by 1080 gives 0.5625. The width is kept at 1 or more
    // for the division.
    glUniform2f(glGetUniformLocation(background_, "uAspect"), 1.0f,
                static_cast<float>(h) / static_cast<float>(std::max(1, w)));
    // A core profile refuses to draw without a vertex array bound, even when no attribute is read.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Links a program on first use. A set id means ready and `failed` means given up, so a broken
// shader costs one attempt and one report.
bool GLBackend::Linked(Program& p) {
    if (p.id) return true;
    if (p.failed) return false;
    std::string error;
    p.id = gl::LinkProgram(p.defines, p.vertex, p.fragment, error);
    if (!p.id) {
        p.failed = true;
        ReportOnce("shader (" + p.defines + "): " + error);
        return false;
    }
    // Uniform places exist only once the program is linked.
    p.Locate();
    return true;
}

// Sets the program, textures and blend state for the next draw. What stays the same for the pass
// is sent only when the program changes; the rest is set on each call.
void GLBackend::Apply(const DrawState& s) {
    Program& p = *s.program;
    const DrawFrame& f = *frame_;
    const CameraView& v = f.view;
    if (&p != current_) {
        current_ = &p;
        // A program that will not link draws nothing (program 0), and the frame goes on.
        Linked(p);
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProjection[0][0]);
        glUniform1i(p.bones, 1);
        glUniform1i(p.mainTex, 0);
        glUniform3f(p.cameraPos, v.position.x, v.position.y, v.position.z);
        glUniform3f(p.cameraForward, v.forward.x, v.forward.y, v.forward.z);
        glUniform1i(p.ortho, v.orthographic ? 1 : 0);
        glUniform3f(p.lightDir, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
        glUniform3f(p.lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
        glUniform3f(p.ambientSky, f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
        glUniform3f(p.ambientGround, f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
        // A variant without a uniform has -1 as its place. GL ignores writes to -1, so the
        // unguarded calls above need no test.
        if (p.pointScale >= 0) glUniform1f(p.pointScale, pointScale_);
        if (p.lut >= 0) glUniform1i(p.lut, 2);
    }
    if (p.hasLut >= 0) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, s.lut ? s.lut : white_);
        glUniform1i(p.hasLut, s.lut ? 1 : 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white_);
    glUniform1i(p.hasTexture, s.texture ? 1 : 0);
    glUniform1f(p.cutoff, s.texture ? cutoff_ : 0.0f);
    // A cutoff below a half is Draw's sign of a multisampled target.
    if (s.blend == BlendMode::Opaque && s.texture && cutoff_ < 0.5f) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    switch (s.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha adds up as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Using
            // the colour factors for alpha would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against depth but do not write it, so they cannot
            // hide what is drawn behind them later.
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light but leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (s.cull) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

// Draws what has been gathered, as points or as triangles depending on the pending program, and
// empties that list. With nothing pending it changes no state.
void GLBackend::FlushMerged() {
    if (pending_ == 0) return;
    Apply(pendingState_);
    if (IsPointProgram(pendingState_.program)) {
        gl::ProgramPointSize(true);
        glBindVertexArray(pointVao_);
        Upload(GL_ARRAY_BUFFER, pointVbo_, pointCapacity_, pointVertices_.data(), pointVertices_.size() * sizeof(float));
        // 3400 floats at 17 a point make 200 points.
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pointVertices_.size() / kPointFloats));
        gl::ProgramPointSize(false);
        pointVertices_.clear();
        pending_ = 0;
        return;
    }
    // Bound before the uploads, because binding the index buffer is recorded in the current vertex
    // array.
    glBindVertexArray(batchVao_);
    Upload(GL_ARRAY_BUFFER, batchVbo_, batchVboCapacity_, batchVertices_.data(), batchVertices_.size() * sizeof(float));
    Upload(GL_ELEMENT_ARRAY_BUFFER, batchIbo_, batchIboCapacity_, batchIndices_.data(),
           batchIndices_.size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices_.size()), GL_UNSIGNED_INT, nullptr);
    // Clearing keeps the vectors' memory for the next run.
    batchVertices_.clear();
    batchIndices_.clear();
    pending_ = 0;
}

// Appends world-space copies of the batch's mesh, one per instance, to the shared vertex and index
// lists. Skinned instances are blended and posed here, so the merged program needs no bones.
void GLBackend::AppendMerged(const Batch& b, const DrawFrame& f, bool skinned) {
    const Mesh& m = *b.mesh;
    // Only lit shading reads normals.
    const bool lit = b.shader == ShaderKind::Lit;
    const Vec3 facing(0, 0, -1);
    const size_t nv = m.vertices.size();
    const size_t firstVertex = batchVertices_.size() / kBatchFloats;
    const size_t firstIndex = batchIndices_.size();
    batchVertices_.resize((firstVertex + nv * b.count) * kBatchFloats);
    batchIndices_.resize(firstIndex + m.indices.size() * b.count);
    // Taken after both lists have grown to their full size, since growing may move their storage.
    float* out = batchVertices_.data() + firstVertex * kBatchFloats;
    uint32_t* idx = batchIndices_.data() + firstIndex;
    std::vector<Vec3>& pos = scratchPos_;
    std::vector<Vec3>& nrm = scratchNrm_;
    for (uint32_t i = 0; i < b.count; ++i) {
        const Vec4* in = b.instances + static_cast<size_t>(i) * b.stride;
        if (!skinned) {
            const Affine t(in[0], in[1], in[2], lit);
            for (size_t v = 0; v < nv; ++v) {
                WriteVertex(out, m, v, t.Point(m.vertices[v]),
                            lit ? t.Normal(v < m.normals.size() ? m.normals[v] : facing) : facing, in[3], in[4],
                            in[5]);
                out += kBatchFloats;
            }
        } else {
            // A skinned instance holds albedo in 0, emission and the first shape's weight in 1,
            // params and the first bone row in 2, and the second shape's weight at the start of 3.
            const float w0 = in[1].w, w1 = in[3].x;
            // The row number travels as a float; adding a half rounds it, so 41.9999 still gives
            // 42.
            const size_t base = static_cast<size_t>(in[2].w + 0.5f);
            const std::vector<Vec4>& bones = *f.bones;
            // The mesh's own arrays unless a blend shape moves them.
            const Vec3* p = m.vertices.data();
            bool shaped = false;
            for (int sIdx = 0; sIdx < kMaxGpuBlendShapes && sIdx < m.BlendShapeCount(); ++sIdx)
                shaped = shaped || (sIdx == 0 ? w0 : w1) != 0;
            // Sized even for unlit shading, because the blend shapes below add to it regardless.
            nrm.resize(nv);
            if (lit)
                for (size_t v = 0; v < nv; ++v) nrm[v] = v < m.normals.size() ? m.normals[v] : facing;
            if (shaped) {
                pos.assign(m.vertices.begin(), m.vertices.end());
                for (int sIdx = 0; sIdx < kMaxGpuBlendShapes && sIdx < m.BlendShapeCount(); ++sIdx) {
                    const BlendShape& shape = m.blendShapes[static_cast<size_t>(sIdx)];
                    const float w = sIdx == 0 ? w0 : w1;
                    if (w == 0) continue;
                    for (size_t v = 0; v < nv; ++v) {
                        // Moved normals are not normalised here; Affine::Normal does that.
                        pos[v] += shape.deltaVertices[v] * w;
                        if (v < shape.deltaNormals.size()) nrm[v] += shape.deltaNormals[v] * w;
                    }
                }
                p = pos.data();
            }
            // Vertices riding one bone share its matrix: the last one worked out is kept.
            size_t lastBone = SIZE_MAX;
            Affine t(Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 1, 0));
            for (size_t v = 0; v < nv; ++v) {
                Vec4 s0(0), s1(0), s2(0);
                float total = 0;
                size_t only = SIZE_MAX;
                int used = 0;
                if (v < m.boneWeights.size())
                    for (size_t k = 0; k < 4; ++k) {
                        const float w = m.boneWeights[v].weight[k];
                        // Weights are unsorted here, so a zero is skipped and the search goes on.
                        if (!(w > 0)) continue;
                        // The three rows at `base` serve vertices without usable weights; the
                        // bones follow, three rows each. With base 30, bone 2 starts at 30 + 3 + 6
                        // = 39. Bones beyond the end of the list are left out.
                        const size_t o = base + 3 + static_cast<size_t>(std::max(0, m.boneWeights[v].index[k])) * 3;
                        if (o + 2 >= bones.size()) continue;
                        s0 += bones[o] * w;
                        s1 += bones[o + 1] * w;
                        s2 += bones[o + 2] * w;
                        total += w;
                        only = o;
                        ++used;
                    }
                if (total <= 0) only = base, used = 1;
                // With a single bone the division by the total cancels its weight, so the matrix
                // is the same for 0.7 as for 1 and can be reused.
                if (used == 1 && only == lastBone) {
                    // t already holds that bone's matrix.
                } else {
                    if (total > 0) {
                        // Makes up for weights that do not sum to 1: 0.6 and 0.3 count as two
                        // thirds and one third.
                        s0 /= total, s1 /= total, s2 /= total;
                    } else {
                        s0 = bones[base], s1 = bones[base + 1], s2 = bones[base + 2];
                    }
                    t = Affine(s0, s1, s2, lit);
                    // A blended matrix belongs to no single bone, so it is marked as not reusable.
                    lastBone = used == 1 ? only : SIZE_MAX;
                }
                WriteVertex(out, m, v, t.Point(p[v]), lit ? t.Normal(nrm[v]) : facing, in[0], Vec4(Vec3(in[1]), 0),
                            in[2]);
                out += kBatchFloats;
            }
        }
        // Shifts the mesh's indices to this copy: with 100 vertices already there and 4 in the
        // mesh, instance 2 starts at 108.
        const uint32_t baseVertex = static_cast<uint32_t>(firstVertex + i * nv);
        for (uint32_t k : m.indices) *idx++ = baseVertex + k;
    }
}

}  // namespace engine::render_detail::glbackend
