/*
 * Measures GPU time with a ring of timer queries and hands finished results to the GpuTiming
 * store. BeginFrame collects what is ready, BeginPasses opens the query at next_, and EndPasses
 * closes it and moves next_ on. A pending_ flag marks a slot whose result is still to be read.
 */
#include "engine/render/GlGpuTimer.h"

#include "engine/render/gl/GlApi.h"

#include "engine/render/GpuTiming.h"

namespace engine::render_detail {

void GlGpuTimer::Init() {
    supported_ = gl::HasTimerQueries();
    SetGpuTimingSupported(supported_);
}

void GlGpuTimer::Free() {
    if (ids_[0]) glDeleteQueries(kQueries, ids_.data());
    ids_.fill(0);
    pending_.fill(false);
    open_ = false;
    if (supported_) SetGpuTimingSupported(false);
    supported_ = false;
}

void GlGpuTimer::BeginFrame() {
    if (!supported_) return;
    if (!GpuTiming::Enabled()) {
        // Results from before the switch-off are dropped, so they can't be published once timing
        // is on again.
        pending_.fill(false);
        return;
    }
    // The ids are generated together, so the first one stands for the whole set.
    if (!ids_[0]) glGenQueries(kQueries, ids_.data());
    // Oldest first, so that the newest finished result is the one left published.
    for (int k = 1; k <= kQueries; ++k) {
        const int i = (next_ + k) % kQueries;
        if (!pending_[static_cast<size_t>(i)]) continue;
        GLint available = 0;
        glGetQueryObjectiv(ids_[static_cast<size_t>(i)], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) continue;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(ids_[static_cast<size_t>(i)], GL_QUERY_RESULT, &ns);
        pending_[static_cast<size_t>(i)] = false;
        // Nanoseconds to milliseconds: 2500000 becomes 2.5.
        PublishGpuMilliseconds(static_cast<double>(ns) / 1e6);
    }
}

void GlGpuTimer::BeginPasses() {
    if (!supported_ || open_ || !GpuTiming::Enabled() || !ids_[0]) return;
    // A query still waited on is not reused: that frame goes unmeasured instead.
    if (pending_[static_cast<size_t>(next_)]) return;
    glBeginQuery(GL_TIME_ELAPSED, ids_[static_cast<size_t>(next_)]);
    open_ = true;
}

void GlGpuTimer::EndPasses() {
    // Nothing was opened if the frame went unmeasured, so next_ stays put.
    if (!open_) return;
    glEndQuery(GL_TIME_ELAPSED);
    open_ = false;
    pending_[static_cast<size_t>(next_)] = true;
    next_ = (next_ + 1) % kQueries;
}

}  // namespace engine::render_detail
