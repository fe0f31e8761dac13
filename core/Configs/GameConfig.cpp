/*
 * Accepts the default widths 3 and 4 but refuses 4 and 4, filling `why` only on refusal.
 */
#include "core/Configs/GameConfig.h"

bool GameConfig::Check(std::string& why) const {
    if (ReferenseWidth == SecondReferenseWidth) {
        why = "ReferenseWidth and SecondReferenseWidth are both " + std::to_string(ReferenseWidth) +
              ", but the scale rule divides by their difference: they must differ";
        return false;
    }
    return true;
}
