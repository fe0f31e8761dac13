#pragma once
// Haptic pulses, three impact kinds of them spaced by a minimum delay.
#include <cstdint>

enum class FeedbackHapticTypes : int32_t {
    LightImpact = 0,
    MediumImpact = 1,
    HeavyImpact = 2,
    Selection = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};

class IFeedbackService {
public:
    virtual ~IFeedbackService() = default;

    virtual void Haptic(FeedbackHapticTypes type) = 0;
    virtual void HapticLimited(FeedbackHapticTypes type) = 0;
};
