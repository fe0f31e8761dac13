// The saved progress as the game reads it back: any text either gives a level from 1 or is
// refused with a reason, and what is read writes back to text that reads the same.
#include <cstdlib>

#include "FuzzSupport.h"
#include "services/GameStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    GameStorage storage;
    std::string error;
    if (storage.FromJson(fuzz::Text(data, size), error)) {
        if (storage.Data.Level < 1) std::abort();
        GameStorage again;
        if (!again.FromJson(storage.ToJson(), error) || again.Data.Level != storage.Data.Level) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
