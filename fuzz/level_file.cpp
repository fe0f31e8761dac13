// A level file's text as the game reads it: any text is either a board that passes every check
// or refused with a reason. Cell values stand for what the shipped configuration holds: 1 a
// plain block, 2 a matching block, anything else no template at all.
#include <cstdlib>

#include "FuzzSupport.h"
#include "gameplay/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const CellKindOf kindOf = [](int32_t value) {
        return value == 2 ? CellKind::MatchingBlock : value == 1 ? CellKind::OtherBlock : CellKind::NoTemplate;
    };
    ShapeGrid grid;
    std::string error;
    if (!ParseLevel(fuzz::Text(data, size), "fuzz.json", kindOf, grid, error) && error.empty()) std::abort();
    return 0;
}
