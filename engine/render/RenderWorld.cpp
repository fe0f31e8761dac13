#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "engine/app/Profiler.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/Picture.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"
#include "engine/render/RenderPassBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace render_detail {
namespace {
// Never destroyed: meshes held in statics are freed during static destruction and queue here.
struct ReleaseQueues {
    std::mutex lock;
    std::vector<uint64_t> meshes, textures;
};
ReleaseQueues& Queues() {
    static ReleaseQueues* q = new ReleaseQueues();
    return *q;
}
}  // namespace

void QueueMeshRelease(uint64_t id) {
    std::lock_guard<std::mutex> lock(Queues().lock);
    Queues().meshes.push_back(id);
}
void QueueTextureRelease(uint64_t id) {
    std::lock_guard<std::mutex> lock(Queues().lock);
    Queues().textures.push_back(id);
}
std::vector<uint64_t> TakeMeshReleases() {
    std::lock_guard<std::mutex> lock(Queues().lock);
    return std::exchange(Queues().meshes, {});
}
std::vector<uint64_t> TakeTextureReleases() {
    std::lock_guard<std::mutex> lock(Queues().lock);
    return std::exchange(Queues().textures, {});
}
}  // namespace render_detail

using namespace render_detail;

RenderWorld& RenderWorld::Get() {
    // Never destroyed: renderers may unregister during static destruction.
    static RenderWorld* world = new RenderWorld();
    return *world;
}


void RenderWorld::Register(Renderer* r) {
    if (!r || r->RenderSlot() >= 0) return;
    r->SetRenderSlot(static_cast<int>(renderers_.size()));
    renderers_.push_back(r);
}

void RenderWorld::Unregister(Renderer* r) {
    if (!r) return;
    const int slot = r->RenderSlot();
    if (slot < 0 || static_cast<size_t>(slot) >= renderers_.size() || renderers_[static_cast<size_t>(slot)] != r) return;
    Renderer* last = renderers_.back();
    renderers_[static_cast<size_t>(slot)] = last;
    last->SetRenderSlot(slot);
    renderers_.pop_back();
    r->SetRenderSlot(-1);
}

void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : MakeHeadlessBackend();
}

RenderBackend& RenderWorld::Backend() { return *backend_; }
bool RenderWorld::Graphical() const { return backend_->Graphical(); }

int RenderWorld::AddOverlayDrawer(int order, OverlayDrawer drawer) {
    int id = nextOverlayId_++;
    overlays_.push_back({order, {id, std::move(drawer)}});
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return id;
}

void RenderWorld::RemoveOverlayDrawer(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [&](const auto& o) { return o.second.first == id; }),
                    overlays_.end());
}

std::vector<const Renderer*> RenderWorld::VisibleRenderers(const CameraView& view) const {
    std::vector<const Renderer*> out;
    auto* self = const_cast<RenderWorld*>(this);
    const RenderStats keep = passStats_;
    self->builder_->visibleOut = &out;
    self->Render(view);
    self->builder_->visibleOut = nullptr;
    self->passStats_ = keep;
    return out;
}

void RenderWorld::RenderFrame() {
    backend_->BeginFrame();
    std::vector<std::pair<float, CameraView>> views;
    if (viewSource_) viewSource_(views);
    // Render textures first, so that screen cameras and the overlay can show them this frame.
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        const bool at = a.second.target != nullptr, bt = b.second.target != nullptr;
        if (at != bt) return at;
        return a.first < b.first;
    });
    RenderStats total;
    for (const auto& [depth, view] : views) {
        Render(view);
        total.cameras += 1;
        total.visible += passStats_.visible;
        total.culled += passStats_.culled;
        total.batches += passStats_.batches;
        total.instances += passStats_.instances;
        total.triangles += passStats_.triangles;
    }
    if (!overlays_.empty()) {
        static OverlayList list;
        list.Clear();
        auto drawers = overlays_;  // a drawer may add or remove drawers
        for (auto& [order, entry] : drawers) {
            try {
                entry.second(list);
            } catch (...) {
                log::Exception(std::current_exception());
            }
        }
        total.overlayDraws = static_cast<int>(list.draws.size());
        backend_->DrawOverlay(list, views.empty() ? 0 : views.back().second.pixelWidth,
                              views.empty() ? 0 : views.back().second.pixelHeight);
    }
    backend_->EndFrame();
    frameStats_ = total;
}

bool RenderWorld::ReadScreen(Picture& out) { return backend_->ReadScreen(out); }
bool RenderWorld::ReadTexture(const RenderTexture& texture, Picture& out) {
    return backend_->ReadTexture(texture, out);
}

void RenderWorld::Reset() {
    RenderWorld& w = Get();
    w.viewSource_ = nullptr;
    w.overlays_.clear();
    w.frameStats_ = {};
    w.passStats_ = {};
    RenderSettings::Reset();
}

void RenderFrameHook() { RenderWorld::Get().RenderFrame(); }

void OverlayList::Add(const std::vector<OverlayVertex>& verts, const std::vector<uint32_t>& idx,
                      std::shared_ptr<Texture> texture, const Vec4* clipRect) {
    if (verts.empty() || idx.empty()) return;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    const uint32_t first = static_cast<uint32_t>(indices.size());
    for (uint32_t i : idx)
        if (i < verts.size()) indices.push_back(base + i);
    const uint32_t added = static_cast<uint32_t>(indices.size()) - first;
    const bool clip = clipRect != nullptr;
    const Vec4 rect = clip ? *clipRect : Vec4(0);
    if (!draws.empty()) {
        OverlayDraw& last = draws.back();
        if (last.texture == texture && last.clip == clip && (!clip || last.clipRect == rect) &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += added;
            return;
        }
    }
    draws.push_back({std::move(texture), first, added, clip, rect});
}

void OverlayList::AddRect(Vec4 r, const Color& color, std::shared_ptr<Texture> texture, Vec4 uvr,
                          const Vec4* clipRect) {
    std::vector<OverlayVertex> v = {
        {{r.x, r.y}, {uvr.x, uvr.y}, color},
        {{r.x, r.y + r.w}, {uvr.x, uvr.y + uvr.w}, color},
        {{r.x + r.z, r.y + r.w}, {uvr.x + uvr.z, uvr.y + uvr.w}, color},
        {{r.x + r.z, r.y}, {uvr.x + uvr.z, uvr.y}, color},
    };
    Add(v, {0, 1, 2, 0, 2, 3}, std::move(texture), clipRect);
}

void OverlayList::Clear() {
    vertices.clear();
    indices.clear();
    draws.clear();
}

}  // namespace engine
