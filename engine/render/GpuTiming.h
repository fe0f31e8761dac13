#pragma once
// The GPU time of camera rendering, for the performance panel. Off by default: nothing is asked
// of the driver until someone switches it on. Results arrive a frame or more after the frame
// they measure, so reading them never waits for the GPU.
#include <optional>

namespace engine::GpuTiming {

void SetEnabled(bool enabled);
bool Enabled();
// Milliseconds the GPU spent on the camera passes of a recent frame; nothing when the renderer
// cannot time them (headless, a driver without timer queries) or no result has arrived yet.
std::optional<double> LastCameraMilliseconds();

}  // namespace engine::GpuTiming

namespace engine::render_detail {
// Backend side: what the renderer in use can do, and its latest result.
void SetGpuTimingSupported(bool supported);
void PublishGpuMilliseconds(double ms);
}  // namespace engine::render_detail
