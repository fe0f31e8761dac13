#include <gtest/gtest.h>

#include <vector>

#include "engine/app/internal/FramePacing.h"

namespace {

// A driver can take the swap interval and still not wait for the display: the window's frame
// loop must notice and pace the frames itself, and must not when the swaps do wait.
TEST(SwapPacingTest, SwapsThatComeFarFasterThanTheDisplaySayTheyDoNotWait) {
    const double f = 1.0 / 60;
    struct Case {
        const char* what;
        std::vector<double> intervals;
        int refresh;
        bool wait;
    };
    const Case cases[] = {
        {"every frame one refresh apart", std::vector<double>(20, f), 60, true},
        {"a heavy scene taking two refreshes", std::vector<double>(20, 2 * f), 60, true},
        {"vsync with a few quick frames after a stall", {f, f, 0.002, 0.002, f, f, f, f, 0.003, f}, 60, true},
        {"unpaced frames of a light scene", std::vector<double>(20, 0.004), 60, false},
        {"mostly unpaced, a few slow", {0.004, 0.004, 0.05, 0.004, 0.004, 0.004, 0.05, 0.004}, 60, false},
        {"a 144 Hz display's period", std::vector<double>(20, 1.0 / 144), 144, true},
        {"60 Hz frames on a 144 Hz display", std::vector<double>(20, f), 144, true},
        {"nothing measured", {}, 60, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::app_detail::SwapsWaitForDisplay(c.intervals, c.refresh), c.wait) << c.what;
}

}  // namespace
