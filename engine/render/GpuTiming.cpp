/*
 * Keeps the timing switch, the renderer's capability and the latest result in file-wide variables
 * that the reading side and the backend share.
 */
#include "engine/render/GpuTiming.h"

namespace {
bool enabled = false;
bool supported = false;
std::optional<double> last;
}  // namespace

namespace engine::GpuTiming {

void SetEnabled(bool on) {
    enabled = on;
    if (!on) last.reset();
}
bool Enabled() { return enabled; }
std::optional<double> LastCameraMilliseconds() { return supported ? last : std::nullopt; }

}  // namespace engine::GpuTiming

namespace engine::render_detail {

void SetGpuTimingSupported(bool on) {
    supported = on;
    // Otherwise a renderer that gains support later would show the old figure.
    if (!on) last.reset();
}
void PublishGpuMilliseconds(double ms) { last = ms; }

}  // namespace engine::render_detail
