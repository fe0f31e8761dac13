/*
 * Keeps the list of registered renderers and runs camera passes through the backend. Each renderer
 * stores its own index in that list, which lets registering and unregistering avoid a search. A
 * frame asks the view source for its views, sorts them, calls Render for each and adds up the
 * counts each pass leaves in passStats_. Apart from that, ids of meshes and textures to be
 * released wait in two locked queues until they are taken.
 */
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
    // Swaps in an empty list while the lock is held, so each queued id is handed out once and ids
    // queued later wait for the next call.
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
    // A slot of zero or more means the renderer is already listed; adding it twice would leave one
    // entry behind after Unregister.
    if (!r || r->RenderSlot() >= 0) return;
    r->SetRenderSlot(static_cast<int>(renderers_.size()));
    renderers_.push_back(r);
}

void RenderWorld::Unregister(Renderer* r) {
    if (!r) return;
    const int slot = r->RenderSlot();
    if (slot < 0 || static_cast<size_t>(slot) >= renderers_.size() || renderers_[static_cast<size_t>(slot)] != r) return;
    // The last renderer fills the gap, so order is not kept: removing A from A, B, C leaves C, B
    // with C now at slot 0. When r is itself the last, its slot is rewritten here, so the reset to
    // -1 has to come at the end.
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

std::vector<const Renderer*> RenderWorld::VisibleRenderers(const CameraView& view) const {
    std::vector<const Renderer*> out;
    auto* self = const_cast<RenderWorld*>(this);
    // The query runs a pass of its own, so the counts of the last real pass are put back
    // afterwards.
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
    // Render textures first, so that screen cameras and the interface can show them this frame.
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        // Views with a target go first whatever their depth, then lower depths: a target view at 5
        // comes before screen views at -1 and 0. Equal depths keep the order of the source.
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
    backend_->EndFrame();
    frameStats_ = total;
}

bool RenderWorld::ReadScreen(Picture& out) { return backend_->ReadScreen(out); }
bool RenderWorld::ReadTexture(const RenderTexture& texture, Picture& out) {
    return backend_->ReadTexture(texture, out);
}

void RenderWorld::Reset() {
    RenderWorld& w = Get();
    // Registered renderers keep their slots.
    w.viewSource_ = nullptr;
    w.frameStats_ = {};
    w.passStats_ = {};
    RenderSettings::Reset();
}

void RenderFrameHook() { RenderWorld::Get().RenderFrame(); }

}  // namespace engine
