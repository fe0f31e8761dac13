// A scripted input timeline: any text is either refused with a reason or gives events whose
// frames and positions are in range, so that every event can be played.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::InputScript script;
    std::string error;
    if (!script.Parse(fuzz::Text(data, size), "fuzz.json", error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const engine::ScriptEvent& e : script.Events()) {
        if (e.frame < 1 || !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
    }
    if (!script.Events().empty() && script.LastFrame() != script.Events().back().frame) std::abort();
    return 0;
}
