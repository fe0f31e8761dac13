#pragma once
// Command line and the headless driver. The engine knows its own flags; the game declares the
// flags it adds (each taking one value) and reads them back from RunOptions::values.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FlagSpec {
    std::string name;  // without the leading dashes
    std::string valueName;
    std::string help;
    // A switch that may be followed by a value (`--demo` or `--demo nav`): the next argument is
    // taken as its value unless it starts with '-'.
    bool optionalValue = false;
};

struct RunOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    int frames = -1;  // -1: until the game quits
    double frameTime = 1.0 / 60.0;
    uint32_t seed = 0;
    std::string script;
    std::string screenshot;
    int width = 1080;
    int height = 1920;
    std::map<std::string, std::string> values;  // the game's own flags
    std::vector<std::string> switches;          // the game's flags without a value that were given

    bool Has(const std::string& flag) const;
    std::optional<std::string> Value(const std::string& flag) const;
};

// Parses argv. On bad input returns false with `error` naming the flag.
bool ParseCommandLine(int argc, const char* const* argv, const std::vector<FlagSpec>& gameFlags,
                      const std::vector<FlagSpec>& gameSwitches, RunOptions& out, std::string& error);
std::string UsageText(const std::string& program, const std::vector<FlagSpec>& gameFlags,
                      const std::vector<FlagSpec>& gameSwitches);

// Steps frames of `frameTime` seconds with the script's input until `frames` have run or
// `stop` answers true. Returns the number of frames run.
class InputScript;
int RunHeadless(const RunOptions& options, const InputScript* script,
                const std::function<bool()>& stop = {});

// Asked by the game to end the run (the window or headless loop stops after the frame).
void RequestQuit();
bool QuitRequested();

}  // namespace engine
