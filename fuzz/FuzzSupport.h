#pragma once
// What every fuzz target shares: the engine's log kept quiet (a target feeds it thousands of
// refusals a second), and the input as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace fuzz {

class QuietLog : public engine::LogHandler {
public:
    void LogFormat(engine::LogType, const engine::Object*, std::string_view message) override {
        // Touch the text so that a message built from bad memory is still seen by the sanitizers.
        volatile size_t n = message.size();
        (void)n;
    }
    void LogException(const std::exception_ptr&, const engine::Object*) override {}
};

inline void Quiet() {
    static QuietLog quiet;
    engine::SetLogHandler(&quiet);
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
