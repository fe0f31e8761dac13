#pragma once
// The player's progress: the number of the next level to play, saved as {"Level":7}.
#include <cstdint>
#include <limits>

#include "services/Storages/Storage.h"

class GameStorage : public Tarvo::Storages::Storage {
public:
    struct GameStorageData {
        // Counted from 1; grows by one with each victory.
        int32_t Level = 1;

        template <class V>
        void Visit(V& v) {
            v("Level", Level);
        }
    };

    GameStorageData Data;

    // A level number below 1 is refused like text that does not parse: no level has it.
    bool FromJson(const std::string& json, std::string& error) override;
    std::string ToJson() const override;

    // One level on, after a victory. At the largest level number it stays there (the level order
    // still wraps it onto a level) instead of overflowing. False when it could not advance.
    bool AdvanceLevel();
};
