/*
 * Turns a feedback type into a haptic pulse: Haptic plays it at once, while HapticLimited first
 * checks the time kept in the _limitInfo entry for that type.
 */
#include "services/FeedbackService.h"

#include <cstdint>

#include "engine/time/Time.h"
#include "platform/haptics/Haptics.h"

void FeedbackService::Haptic(FeedbackHapticTypes type) {
    using T = FeedbackHapticTypes;
    using K = haptics::Kind;
    switch (type) {
        case T::LightImpact: haptics::Play(K::LightImpact); break;
        case T::MediumImpact: haptics::Play(K::MediumImpact); break;
        case T::HeavyImpact: haptics::Play(K::HeavyImpact); break;
        case T::Selection: haptics::Play(K::Selection); break;
        case T::Success: haptics::Play(K::Success); break;
        case T::Warning: haptics::Play(K::Warning); break;
        case T::Failure: haptics::Play(K::Failure); break;
        case T::None: break;
    }
}

void FeedbackService::HapticLimited(FeedbackHapticTypes type) {
    // Unsigned, so that a negative value is out of range too.
    const auto index = static_cast<uint32_t>(static_cast<int32_t>(type));
    // The type's number is the index, so the numbers 0 to 2 must stay in step with the order of
    // _limitInfo.
    if (index >= _limitInfo.size()) return;
    LimitInfo& limit = _limitInfo[index];
    const float now = engine::Time::TimeSinceStart();
    // After a light pulse at 5.0 s, a request at 5.05 is dropped and one at 5.2 plays.
    if (!(now > limit.LastActivationTime + limit.Delay())) return;
    Haptic(type);
    limit.LastActivationTime = now;
}
