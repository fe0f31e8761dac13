/*
 * Turns the command line into a RunOptions, builds the matching usage text and steps frames when
 * there is no window. ParseCommandLine tries the engine's own flags first and looks up the rest in
 * the two lists the game passes in; what it stores for those is read back through Has and Value.
 * RunHeadless queues scripted input before each frame and ends on the frame limit, the quit flag
 * or the caller's callback. The quit flag is shared by the whole process.
 */
#include "engine/app/Runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/app/FrameLoop.h"
#include "engine/app/Script.h"
#include "engine/core/Screen.h"
#include "engine/random/Random.h"

namespace engine {

namespace {
// Set by RequestQuit and not cleared again here, so a RunHeadless started afterwards stops after
// its first frame.
bool g_quit = false;

// Succeeds only if the number uses up the whole string: "12x" stops at the x and fails, and so do
// "", " 5" and a value too large for long long. On failure `out` may be left unset, so callers
// test the result before reading it.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }

bool RunOptions::Has(const std::string& flag) const {
    // A flag with a value is found in `values`, a bare switch only in `switches`.
    return values.count(flag) || std::find(switches.begin(), switches.end(), flag) != switches.end();
}

std::optional<std::string> RunOptions::Value(const std::string& flag) const {
    auto it = values.find(flag);
    // A switch given without a value also ends here; Has tells it apart from one that is absent.
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// Options are written to `o` as they are read, so after a false return it holds those before the
// bad one. A repeated option overwrites the earlier value.
bool ParseCommandLine(int argc, const char* const* argv, const std::vector<FlagSpec>& gameFlags,
                      const std::vector<FlagSpec>& gameSwitches, RunOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=' only: "--script=a=b" gives the flag "--script" and the value
        // "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Advancing `i` consumes the following argument, so the outer loop does not read it as an
        // option. A leading '-' does not stop it: "--frames -1" gets as far as the range check and
        // is refused there.
        auto next = [&](std::string& v) -> bool {
            if (inlineValue) {
                v = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        if (arg == "--headless") o.headless = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--frames") {
            long long n;
            if (!next(value)) return false;
            // The order matters: `n` is uninitialised until ParseInt succeeds. The upper bound
            // keeps the cast to int lossless.
            if (!ParseInt(value, n) || n < 0 || n > 100000000) {
                error = "--frames: expected a whole number of frames, got \"" + value + "\"";
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (arg == "--seed") {
            long long n;
            if (!next(value)) return false;
            if (!ParseInt(value, n) || n < 0 || n > 0xFFFFFFFFll) {
                error = "--seed: expected a whole number from 0 to 4294967295, got \"" + value + "\"";
                return false;
            }
            o.seed = static_cast<uint32_t>(n);
        } else if (arg == "--frame-time") {
            if (!next(value)) return false;
            char* end = nullptr;
            double d = std::strtod(value.c_str(), &end);
            // Refuses text with no number, trailing characters, and the "nan" and "inf" that
            // strtod accepts; 1 is allowed, 0 is not.
            if (end == value.c_str() || *end || !std::isfinite(d) || d <= 0 || d > 1) {
                error = "--frame-time: expected seconds between 0 and 1, got \"" + value + "\"";
                return false;
            }
            o.frameTime = d;
        } else if (arg == "--script") {
            if (!next(o.script)) return false;
        } else if (arg == "--screenshot") {
            if (!next(o.screenshot)) return false;
        } else if (arg == "--size") {
            if (!next(value)) return false;
            auto x = value.find('x');
            long long w, h;
            // The npos test must come first, as x + 1 would wrap to 0. "800x" leaves an empty
            // height and "800x600x2" a height of "600x2"; ParseInt refuses both.
            if (x == std::string::npos || !ParseInt(value.substr(0, x), w) ||
                !ParseInt(value.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--size: expected WIDTHxHEIGHT in pixels, got \"" + value + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            // An argument without dashes, or a bare "--", gets an empty name and falls through to
            // the unknown option error.
            std::string name = arg.rfind("--", 0) == 0 ? arg.substr(2) : "";
            auto flag = std::find_if(gameFlags.begin(), gameFlags.end(),
                                     [&](const FlagSpec& f) { return f.name == name; });
            auto sw = std::find_if(gameSwitches.begin(), gameSwitches.end(),
                                   [&](const FlagSpec& f) { return f.name == name; });
            if (!name.empty() && flag != gameFlags.end()) {
                if (!next(value)) return false;
                o.values[name] = value;
            } else if (!name.empty() && sw != gameSwitches.end() && (!inlineValue || sw->optionalValue)) {
                o.switches.push_back(name);
                if (sw->optionalValue) {
                    if (inlineValue) o.values[name] = value;
                    else if (i + 1 < argc && argv[i + 1][0] != '-') o.values[name] = argv[++i];
                }
            } else {
                error = "unknown option \"" + arg + "\" (see --help)";
                return false;
            }
        }
    }
    return true;
}

std::string UsageText(const std::string& program, const std::vector<FlagSpec>& gameFlags,
                      const std::vector<FlagSpec>& gameSwitches) {
    std::ostringstream s;
    s << "Usage: " << program << " [options]\n\n"
      << "  --headless            run without a window (tests, tools)\n"
      << "  --frames N            stop after N frames\n"
      << "  --frame-time SECONDS  fixed frame time of headless runs (default 1/60)\n"
      << "  --seed N              seed of the random numbers (default 0)\n"
      << "  --script FILE         scripted touch and mouse input (JSON timeline by frame)\n"
      << "  --screenshot FILE     write a PNG of the last frame\n"
      << "  --size WxH            screen size in pixels (default 1080x1920)\n";
    for (const FlagSpec& f : gameFlags) {
        std::string left = "--" + f.name + " " + f.valueName;
        // Pads to the 22 columns of the engine's own lines: a 9-character "--level N" gets 13
        // spaces, and anything of 22 or more gets one.
        s << "  " << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << f.help
          << "\n";
    }
    for (const FlagSpec& f : gameSwitches) {
        std::string left = "--" + f.name + (f.optionalValue ? " [" + f.valueName + "]" : std::string());
        s << "  " << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << f.help
          << "\n";
    }
    s << "  --help                this text\n"
      << "  --version             the version\n";
    return s.str();
}

int RunHeadless(const RunOptions& options, const InputScript* script,
                const std::function<bool()>& stop) {
    int frame = 0;
    while (options.frames < 0 || frame < options.frames) {
        // Counted before the frame runs, so the first is 1, as in the scripts; a limit of 0 runs
        // none.
        ++frame;
        if (script) script->Apply(frame);
        FrameLoop::RunFrame(options.frameTime);
        // Tested after the frame, so the one that asks to quit is finished and counted; `stop` is
        // not called for it.
        if (g_quit || (stop && stop())) break;
    }
    return frame;
}

}  // namespace engine
