// The command line: the input split at NUL bytes into arguments, read with the game's own flags.
// Any arguments either give options or are refused with a reason.
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "engine/app/Runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const std::vector<engine::FlagSpec> flags = {
        {"app-key", "KEY", ""},   {"sdk-delay", "SECONDS", ""}, {"data-dir", "DIR", ""},
        {"remote-config", "FILE", ""}, {"start-level", "K", ""}, {"until-level", "N", ""},
        {"save-loop", "N", ""},   {"levels", "DIR", ""},
    };
    static const std::vector<engine::FlagSpec> switches = {{"until-startup", "", ""}, {"demo", "", ""}};
    std::vector<std::string> args = {"tether"};
    args.emplace_back();
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    engine::RunOptions options;
    std::string error;
    if (!engine::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), flags, switches, options, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (options.width <= 0 || options.height <= 0 || !(options.frameTime > 0)) std::abort();
    return 0;
}
