// Small squares facing the camera (particles, far blocks, cell markers) drawn as points, and
// runs of them one cell apart drawn as one strip per row.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/gl/GLBackendImpl.h"

namespace engine::render_detail::glbackend {

bool GLBackend::AppendPoints(const Batch& b, const GpuMesh& mesh, DrawState state) {
    const Color vc = b.mesh->colors.empty() ? Color::White() : b.mesh->colors[0];
    const size_t first = pointVertices_.size();
    pointVertices_.resize(first + static_cast<size_t>(b.count) * kPointFloats);
    float* out = pointVertices_.data() + first;
    int variant = 0;
    for (uint32_t i = 0; i < b.count; ++i, out += kPointFloats) {
        const Vec4* in = b.instances + static_cast<size_t>(i) * b.stride;
        const Vec3 c0(in[0].x, in[1].x, in[2].x), c1(in[0].y, in[1].y, in[2].y);
        const float scale = glm::length(c0);
        const Vec4 center(mesh.squareCenter, 1.0f);
        const Vec3 p(glm::dot(in[0], center), glm::dot(in[1], center), glm::dot(in[2], center));
        const float w = glm::dot(Vec4(frame_->viewProjection[0][3], frame_->viewProjection[1][3],
                                      frame_->viewProjection[2][3], frame_->viewProjection[3][3]),
                                 Vec4(p, 1.0f));
        const Vec2 turn = Vec2(c0) / std::max(glm::length(Vec2(c0)), 1e-30f);
        // A turned square reaches out of its upright one: the point covers all of it.
        const float reach = std::fabs(turn.x) + std::fabs(turn.y);
        const float side = scale * 2 * mesh.squareHalf * reach;
        if (std::fabs(glm::length(c1) - scale) > 1e-3f * scale || std::fabs(c0.z) > 1e-4f ||
            std::fabs(glm::dot(c0, c1)) > 1e-3f || w <= 0 || side * pointScale_ / w > maxPointSize_ * 0.9f) {
            pointVertices_.resize(first);
            return false;
        }
        const Vec4& albedo = in[3];
        const Vec4& emission = in[4];
        if (std::fabs(turn.y) > 1e-5f || turn.x < 0) variant |= kPointTurn;
        if (emission.x != 0 || emission.y != 0 || emission.z != 0) variant |= kPointEmission;
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        out[3] = side;
        out[4] = vc.r * albedo.x, out[5] = vc.g * albedo.y, out[6] = vc.b * albedo.z, out[7] = vc.a * albedo.w;
        out[8] = turn.x * reach, out[9] = turn.y * reach;
        out[10] = emission.x, out[11] = emission.y, out[12] = emission.z;
        out[13] = mesh.squareUv.x, out[14] = mesh.squareUv.y, out[15] = mesh.squareUv.z, out[16] = mesh.squareUv.w;
    }
    if (state.blend == BlendMode::Opaque && state.texture && mesh.squareUv == Vec4(0, 0, 1, 1) &&
        !(variant & kPointTurn) && TakeRows(first)) {
        // The rows go now (opaque, the order of their drawing does not matter), before the
        // points pending and the ones left of this batch.
        std::vector<float> left(pointVertices_.begin() + static_cast<long>(first), pointVertices_.end());
        pointVertices_.resize(first);
        FlushMerged();
        DrawRows(state);
        pointVertices_ = std::move(left);
        if (pointVertices_.empty()) return true;
    }
    // Every point carries everything: a pending draw takes the variant that covers both.
    if (pending_ > 0 && IsPointProgram(pendingState_.program)) {
        state.program = pendingState_.program;
        if (state == pendingState_) {
            variant |= static_cast<int>(pendingState_.program - pointPrograms_);
            pendingState_.program = &pointPrograms_[variant];
            ++pending_;
            return true;
        }
    }
    if (pending_ > 0) {
        // Drawn first, without the points just added.
        std::vector<float> added(pointVertices_.begin() + static_cast<long>(first), pointVertices_.end());
        pointVertices_.resize(first);
        FlushMerged();
        pointVertices_ = std::move(added);
    }
    state.program = &pointPrograms_[variant];
    pendingState_ = state;
    ++pending_;
    return true;
}

bool GLBackend::TakeRows(size_t first) {
    rowVertices_.clear();
    rowIndices_.clear();
    const size_t n = (pointVertices_.size() - first) / kPointFloats;
    float* pts = pointVertices_.data() + first;
    // Same row, size, colour and emission (exactly: they come from the same values).
    auto alike = [](const float* a, const float* b) {
        for (int k : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12})
            if (a[k] != b[k]) return false;
        return true;
    };
    size_t kept = 0;
    for (size_t i = 0; i < n;) {
        const float* a = pts + i * kPointFloats;
        // The cell: the step to the next square, no shorter than a square.
        const float pitch = i + 1 < n ? pts[(i + 1) * kPointFloats] - a[0] : 0;
        size_t j = i + 1;
        if (pitch >= a[3])
            while (j < n && alike(a, pts + j * kPointFloats) &&
                   std::fabs(pts[j * kPointFloats] - pts[(j - 1) * kPointFloats] - pitch) <= 1e-3f * pitch)
                ++j;
        if (j - i >= 2) {
            const float* z = pts + (j - 1) * kPointFloats;
            const float h = a[3] * 0.5f;
            const float fill = a[3] / pitch;
            // u in cells from the row's left edge: the last picture ends at its fill.
            const float u1 = static_cast<float>(j - i - 1) + fill;
            const uint32_t base = static_cast<uint32_t>(rowVertices_.size() / kBatchFloats);
            const float corners[4][4] = {{a[0] - h, a[1] - h, 0, 0},
                                         {a[0] - h, a[1] + h, 0, 1},
                                         {z[0] + h, a[1] + h, u1, 1},
                                         {z[0] + h, a[1] - h, u1, 0}};
            for (const auto& c : corners) {
                const float v[kBatchFloats] = {c[0], c[1], a[2], 0,     0,     -1,    c[2], c[3], a[4],
                                               a[5], a[6], a[7], a[10], a[11], a[12], fill, 0,    0};
                rowVertices_.insert(rowVertices_.end(), v, v + kBatchFloats);
            }
            rowIndices_.insert(rowIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            // A point on its own stays one.
            std::memmove(pts + kept * kPointFloats, a, kPointFloats * sizeof(float));
            ++kept;
        }
        i = j;
    }
    if (rowIndices_.empty()) return false;
    pointVertices_.resize(first + kept * kPointFloats);
    return true;
}

void GLBackend::DrawRows(DrawState state) {
    state.program = &rowProgram_;
    Apply(state);
    glBindVertexArray(batchVao_);
    Upload(GL_ARRAY_BUFFER, batchVbo_, batchVboCapacity_, rowVertices_.data(),
           rowVertices_.size() * sizeof(float));
    Upload(GL_ELEMENT_ARRAY_BUFFER, batchIbo_, batchIboCapacity_, rowIndices_.data(),
           rowIndices_.size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(rowIndices_.size()), GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine::render_detail::glbackend
