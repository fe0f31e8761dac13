#include <string>

#include "ScreensFixture.h"
#include "core/GORegistry/GORegistry.h"
#include "presentation/BlockItem.h"

namespace {

using screenstest::ScreensTest;
using Tarvo::VFX::ParticleSystemUI::ParticleSystemUI;

size_t Live(const ParticleSystemUI* ps) { return ps ? ps->Particles().size() : 0; }

// The slot's glints when its item lands, and the card's confetti each time it is shown: quiet
// until then, over by themselves, and started afresh the next time.
TEST_F(ScreensTest, SlotSparkleAndVictoryConfettiPlayWhenTheirMomentComes) {
    StartGame();
    const auto& slots = Screen<GameUI>()->BarItems();
    ASSERT_FALSE(slots.empty());
    BarItem* slot = slots[0].Get();
    ParticleSystemUI* sparkle = slot->_sparkle.Get();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(Live(sparkle), 0u);
    slot->Activate();
    Frames(3);
    EXPECT_GT(Live(sparkle), 0u);
    EXPECT_LE(static_cast<int>(Live(sparkle)), sparkle->Main.MaxParticles);
    Frames(60);
    EXPECT_EQ(Live(sparkle), 0u) << "the glints are over within a second";

    VictoryUI* victory = Screen<VictoryUI>();
    ASSERT_FALSE(victory->_confetti.empty());
    auto total = [&] {
        size_t n = 0;
        for (const auto& c : victory->_confetti) n += Live(c.Get());
        return n;
    };
    Services::Game()->Victory();
    for (int shown = 0; shown < 2; ++shown) {
        if (shown > 0) victory->SetActive(true);  // the card shown again, as after a replay
        Frames(40);
        EXPECT_GT(total(), 40u) << "showing " << shown;
        Frames(60 * 7);
        EXPECT_EQ(total(), 0u) << "showing " << shown << ": the confetti settles";
        victory->SetActive(false);
    }
}

}  // namespace
