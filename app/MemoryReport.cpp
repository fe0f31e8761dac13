/*
 * Takes the renderer's byte counts in one snapshot, adds the interface images' CPU total and
 * writes them all as a single log line.
 */
#include "app/MemoryReport.h"

#include <string>

#include "engine/render/Backend.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UiTexture.h"
#include "presentation/Debug.h"

namespace app {

namespace {
// Rounds to the nearest KiB, halves upward: 1535 bytes give 1, 1536 give 2, and under 512 show as
// 0.
std::string KiB(const char* what, uint64_t bytes) { return std::string(what) + " " + std::to_string((bytes + 512) / 1024) + " KiB"; }
}  // namespace

void LogMemory() {
    const engine::render_detail::GpuMemory gpu = engine::RenderWorld::Get().Backend().Memory();
    Debug::Log("memory: " + KiB("GPU textures", gpu.textures) + ", " + KiB("GPU meshes", gpu.meshes) + ", " +
               KiB("GPU render targets", gpu.targets) + ", " + KiB("GPU interface images", gpu.interface) + ", " +
               KiB("CPU interface images", engine::UiTextures::HeldBytes()));
}

}  // namespace app
