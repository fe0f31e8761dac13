#pragma once
// Interstitial advertisements.
#include <functional>

class IAdsService {
public:
    virtual ~IAdsService() = default;

    // The level-start interstitial; the callback (may be empty) runs when it closes.
    virtual void ShowLevelStartIntersitial(std::function<void()> onCloseCallback) = 0;
};
