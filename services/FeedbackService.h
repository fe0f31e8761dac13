#pragma once
// Haptic pulses through the haptics package. The three impact kinds can also be asked for with a
// minimum spacing each, so that a burst of contacts does not buzz continuously.
#include <array>
#include <limits>

#include "core/Services/IFeedbackService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class FeedbackService : public engine::ComponentT<FeedbackService>, public IFeedbackService {
public:
    static inline ServiceSlot<IFeedbackService>& Instance = ServiceSlot<IFeedbackService>::Slot;

    struct LimitInfo {
        // Seconds of the game clock; minus infinity until the first pulse, so that one plays.
        float LastActivationTime = -std::numeric_limits<float>::infinity();

        explicit LimitInfo(float delay) : _delay(delay) {}
        float Delay() const { return _delay; }

    private:
        float _delay;
    };

    // Plays the package's kind of the same name; None and values outside the kinds play nothing.
    void Haptic(FeedbackHapticTypes type) override;
    // An impact at most once per its delay (light 0.1 s, medium and heavy 0.3 s), each kind
    // spaced on its own; a dropped request does not move the time. Other kinds never play here.
    void HapticLimited(FeedbackHapticTypes type) override;

    const std::array<LimitInfo, 3>& Limits() const { return _limitInfo; }

protected:
    void OnCreate() override { Instance = this; }

private:
    std::array<LimitInfo, 3> _limitInfo{LimitInfo(0.1f), LimitInfo(0.3f), LimitInfo(0.3f)};
};
