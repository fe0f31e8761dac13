// tether-levels: checks, solves, previews, generates and plays level files.
//
//   tether-levels validate FILE...            every error names the file, the member and the cell
//   tether-levels solve FILE... [--write] [--limit N]
//   tether-levels replay FILE...              plays each file's "Moves" through the game
//   tether-levels random FILE... [--tries N] [--drags N]
//   tether-levels script FILE OUT [--shift N | --first F]  a --script timeline of the file's "Moves"
//   tether-levels preview FILE OUT.png [--size WxH]
//   tether-levels play FILE
//   tether-levels generate --out DIR [--width W] [--height H] [--kinds moving,death,...]
//                          [--difficulty D] [--seed S] [--count N] [--max-random R] [--prefix P]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/templates/BoardTemplates.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/Model.h"
#include "tools/levels/Replay.h"

namespace fs = std::filesystem;
using namespace levels;

namespace {

// Holds the command line after the command word, split three ways: plain arguments in the order
// given, options that carry a value, and switches that are either present or absent. Values stay
// as text until a command asks for them, so each command sets its own defaults and ranges.
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::set<std::string> switches;

    std::string Get(const std::string& name, const std::string& fallback) const {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
    // Gives the fallback as it is when the option is absent, with no range check, so a caller's
    // default has to be sensible by itself. A given value must be a whole decimal number within lo
    // to hi inclusive; otherwise the process ends here with status 2. An empty value or trailing
    // text such as "12x" is refused, and a number too big for long is clamped by strtol, then
    // checked against the range like any other.
    long Number(const std::string& name, long fallback, long lo, long hi) const {
        auto it = options.find(name);
        if (it == options.end()) return fallback;
        char* end = nullptr;
        const long v = std::strtol(it->second.c_str(), &end, 10);
        if (end == it->second.c_str() || *end || v < lo || v > hi) {
            std::fprintf(stderr, "tether-levels: --%s: expected a whole number from %ld to %ld, got \"%s\"\n",
                         name.c_str(), lo, hi, it->second.c_str());
            std::exit(2);
        }
        return v;
    }
};

// Names that take no value. Parse has to know them in advance: if "write" were not listed, "solve
// --write a.json" would store a.json as the option's value and leave no file to solve.
const std::set<std::string> kSwitches = {"write", "quiet"};

// Arguments may come in any order, with options before or after the files. The argument after a
// value option is taken whatever it looks like, so "--shift -20" works. When an option is
// repeated, the last value wins.
Args Parse(int argc, char** argv, int from) {
    Args a;
    for (int i = from; i < argc; ++i) {
        std::string s = argv[i];
        if (s.rfind("--", 0) == 0) {
            const std::string name = s.substr(2);
            if (kSwitches.count(name)) a.switches.insert(name);
            else if (i + 1 < argc) a.options[name] = argv[++i];
            else {
                std::fprintf(stderr, "tether-levels: --%s needs a value\n", name.c_str());
                std::exit(2);
            }
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

// Runs a program with its arguments as given (no shell between), returning its exit status.
int Run(const std::vector<std::string>& command) {
    // The pointers refer to the strings inside `command`, which must stay unchanged until execv
    // has run. execv also needs the null entry at the end to find where the list stops.
    std::vector<char*> argv;
    for (const std::string& s : command) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // execv returns only if it failed, and it does not search PATH, so the first element must
        // be a usable path.
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        // _exit rather than exit: the child holds a copy of the parent's unflushed stdio buffers,
        // and a normal exit would print them a second time. 127 is the shell's customary status
        // for a command that could not be run.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and is reported as -1, the same as a failed
    // fork or wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Finds the game from the running executable's real path, with symbolic links resolved, so the
// current directory does not matter; argv[0] serves only when /proc cannot be read. If neither
// folder holds the game, the path beside this program is returned anyway, and Run then prints that
// path in its error.
fs::path GameBinary(const char* self) {
    std::error_code ec;
    fs::path me = fs::canonical("/proc/self/exe", ec);
    if (ec) me = fs::absolute(self);
    // Beside this program, or one folder up (the build tree keeps the tools in tools/).
    for (const fs::path& dir : {me.parent_path(), me.parent_path().parent_path()})
        if (fs::exists(dir / "tether", ec)) return dir / "tether";
    return me.parent_path() / "tether";
}

// A level folder of one level, for the game's --levels.
fs::path OneLevelFolder(const fs::path& file) {
    // The process id in the name keeps two previews running at once out of each other's folder.
    // The caller removes the folder.
    const fs::path dir = fs::temp_directory_path() / ("tether-levels-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(file, dir / file.filename(), fs::copy_options::overwrite_existing);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game is started to read it.
    std::ofstream(dir / "levels.json") << "{\"Levels\": [\"" << file.filename().string() << "\"]}\n";
    return dir;
}

// Checks every file even after a failure, and returns 1 if at least one was bad. With --quiet only
// the errors are printed.
int Validate(const Args& a) {
    int bad = 0;
    for (const std::string& f : a.positional) {
        LevelFile level;
        std::string error;
        if (ReadLevel(f, level, error)) {
            if (!a.switches.count("quiet")) std::printf("%s: ok\n", f.c_str());
        } else {
            std::printf("%s\n", error.c_str());
            ++bad;
        }
    }
    return bad ? 1 : 0;
}

int SolveFiles(const Args& a) {
    const size_t limit = static_cast<size_t>(a.Number("limit", 200000, 1, 100000000));
    int bad = 0;
    for (const std::string& f : a.positional) {
        LevelFile level;
        Board board;
        std::string error;
        // The || stops at the first failure, so `error` holds the message of the step that failed,
        // and no board is made from a level that was not read.
        if (!ReadLevel(f, level, error) || !BoardOf(level, board, error)) {
            std::printf("%s\n", error.c_str());
            ++bad;
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const Solution s = Solve(board, limit);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: %s (%zu states, %.1f ms)\n", f.c_str(), Describe(s).c_str(), s.states, ms);
        // Anything but a proven win counts as a failure, and the file is left untouched even with
        // --write.
        if (s.result != Solution::Winnable) {
            ++bad;
            continue;
        }
        // Par is the length of the solution found, and both are stored together so that they
        // agree. The level goes back to the path it was read from, replacing that file.
        if (a.switches.count("write")) {
            level.par = static_cast<int>(s.moves.size());
            level.moves = s.moves;
            if (!WriteLevel(f, level, error)) {
                std::printf("%s\n", error.c_str());
                ++bad;
            }
        }
    }
    return bad ? 1 : 0;
}

// The level is read here only for its stored moves; Replay takes the path and builds the scene
// from the file itself. A level that is not won makes the exit status 1.
int ReplayFiles(const Args& a) {
    int bad = 0;
    for (const std::string& f : a.positional) {
        LevelFile level;
        std::string error;
        if (!ReadLevel(f, level, error)) {
            std::printf("%s\n", error.c_str());
            ++bad;
            continue;
        }
        const ReplayResult r = Replay(f, level.moves);
        std::printf("%s: %s (%d of %d pairs merged, %d frames)\n", f.c_str(),
                    r.won ? "won" : (r.built ? "NOT won" : r.error.c_str()), r.merges, r.pairs, r.frames);
        bad += !r.won;
    }
    return bad ? 1 : 0;
}

// The share of tries won, from 0 to 1. The seeds run from 1000 upward, so each level and each
// later run gets the same series: 50 tries use 1000 to 1049. Zero tries give 0 instead of a
// division by zero.
double RandomWinRate(const fs::path& file, int tries, int drags) {
    int wins = 0;
    for (int t = 0; t < tries; ++t) wins += RandomPlay(file, drags, static_cast<uint32_t>(1000 + t)).won;
    return tries ? static_cast<double>(wins) / tries : 0;
}

// Random play gets twice the level's par in drags, and never fewer than five.
int RandomDrags(int par) { return std::max(5, 2 * par); }

int RandomFiles(const Args& a) {
    const int tries = static_cast<int>(a.Number("tries", 50, 1, 100000));
    for (const std::string& f : a.positional) {
        LevelFile level;
        std::string error;
        if (!ReadLevel(f, level, error)) {
            std::printf("%s\n", error.c_str());
            continue;
        }
        // A level without a par counts as par 0 here, which gives five drags, while the line
        // printed below shows its par as -1.
        const int drags = static_cast<int>(a.Number("drags", RandomDrags(level.par.value_or(0)), 1, 1000));
        const double rate = RandomWinRate(f, tries, drags);
        // The number of wins is recovered from the rate. Rounding matters, because wins / tries *
        // tries can land just under the whole number and a plain cast would then lose one.
        std::printf("%s: par %d, random play (%d drags) won %d of %d tries (%.0f%%)\n", f.c_str(), level.par.value_or(-1),
                    drags, static_cast<int>(std::lround(rate * tries)), tries, rate * 100);
        std::fflush(stdout);
    }
    return 0;
}

// Plays the file's moves once to record the touches with their frames, then writes them out
// shifted. The script is written even when the replay did not win; the exit status tells the two
// cases apart.
int Script(const Args& a) {
    if (a.positional.size() != 2) {
        std::fprintf(stderr, "tether-levels script FILE OUT [--shift N]\n");
        return 2;
    }
    LevelFile level;
    std::string error;
    if (!ReadLevel(a.positional[0], level, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const ReplayResult r = Replay(a.positional[0], level.moves);
    // --first F puts the first press at frame F of the run the script is for.
    int shift = static_cast<int>(a.Number("shift", 0, -100000, 100000));
    // --first overrides --shift. If the first recorded event is at frame 40, "--first 100" gives a
    // shift of 60. With no events there is nothing to measure from, so --shift stands.
    if (a.options.count("first") && !r.events.empty())
        shift = static_cast<int>(a.Number("first", 1, 1, 100000)) - r.events.front().frame;
    std::ofstream(a.positional[1]) << ScriptJson(r.events, shift);
    std::printf("%s: %zu events, %s in-process\n", a.positional[1].c_str(), r.events.size(), r.won ? "won" : "NOT won");
    return r.won ? 0 : 1;
}

// Serves both preview and play: `window` true opens the game for the user and takes one argument,
// false renders without a window and takes the picture's path as a second.
int Preview(const Args& a, const char* self, bool window) {
    if (a.positional.size() != (window ? 1u : 2u)) {
        std::fprintf(stderr, window ? "tether-levels play FILE\n" : "tether-levels preview FILE OUT.png\n");
        return 2;
    }
    LevelFile level;
    std::string error;
    if (!ReadLevel(a.positional[0], level, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const fs::path dir = OneLevelFolder(a.positional[0]);
    const fs::path data = dir / "data";
    // The folder lists a single level, so start level 1 is the given file. The data directory lies
    // inside the same temporary folder, which keeps this run apart from the player's own data and
    // lets one removal clear both.
    std::vector<std::string> command = {GameBinary(self).string(), "--levels", dir.string(), "--start-level", "1",
                                        "--data-dir", data.string()};
    if (!window) {
        // "--size" must stay last in this list, since its value is the next thing pushed.
        for (const char* s : {"--headless", "--frames", "150", "--seed", "1", "--size"}) command.push_back(s);
        command.push_back(a.Get("size", "720x1280"));
        command.push_back("--screenshot");
        command.push_back(fs::absolute(a.positional[1]).string());
    }
    const int status = Run(command);
    std::error_code ec;
    // Run has waited for the game to end, so the folder is no longer needed. The error code form
    // keeps a failed removal from throwing and losing the game's status.
    fs::remove_all(dir, ec);
    return status;
}

// ---- generation ----

struct GenSettings {
    int width = 5, height = 5;
    std::set<Kind> kinds;
    int difficulty = 2;
    double maxRandom = 0.2;
    int tries = 50, drags = 5;
};

// Draws one candidate board: matching pairs first, then obstacles in the cells left over. Nothing
// here checks that it can be won; Generate does that. All choices come from `rng`, so adding,
// removing or reordering a draw changes the levels that a given seed produces.
ShapeGrid RandomShape(std::mt19937& rng, const GenSettings& g) {
    ShapeGrid shape;
    shape.Width = g.width;
    shape.Height = g.height;
    const int cells = g.width * g.height;
    std::vector<int32_t> v(static_cast<size_t>(cells), 0);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Cells are numbered row by row from 0: on a board 5 wide, cell 7 is x 2, y 1. The rows at the
    // end are filled by the same rule.
    auto at = [&](int i) { return GridPosition{i % g.width, i / g.width}; };
    const int maxPairs = std::max(2, std::min(6, cells / 5));
    // Gives 2 to maxPairs pairs. A 5x5 board has 25 / 5 = 5 as its maximum, and pick(4) adds 0 to
    // 3 to the 2; a 3x2 board always asks for 2.
    const int pairs = 2 + pick(maxPairs - 1);
    for (int p = 0; p < pairs; ++p) {
        // Fifty tries to find two free cells far enough apart. If all fail, the pair is dropped,
        // so a crowded board can end up with fewer pairs than were drawn.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int a = pick(cells), b = pick(cells);
            if (a == b || v[static_cast<size_t>(a)] || v[static_cast<size_t>(b)]) continue;
            const GridPosition ga = at(a), gb = at(b);
            const int d = std::abs(ga.x - gb.x) + std::abs(ga.y - gb.y);
            if (d <= 1) continue;  // partners are never orthogonal neighbours
            v[static_cast<size_t>(a)] = v[static_cast<size_t>(b)] = ValueOfKind(Kind::Matching);
            // From and To run in parallel: the same index in both names the two ends of one pair.
            shape.From.push_back(ga);
            shape.To.push_back(gb);
            break;
        }
    }
    // Copied from the set so that one can be picked by index. The set is sorted and has no
    // duplicates, so the order or repetition of names in --kinds has no effect.
    std::vector<Kind> kinds(g.kinds.begin(), g.kinds.end());
    if (!kinds.empty()) {
        // Obstacles, most of them moving blocks when those are allowed.
        const double density = 0.25 + 0.35 * std::uniform_real_distribution<double>(0, 1)(rng);
        for (int i = 0; i < cells; ++i) {
            // Pair cells are skipped before the random draw; each remaining cell is filled with a
            // chance of `density`, between 0.25 and 0.6 for the whole board.
            if (v[static_cast<size_t>(i)] || std::uniform_real_distribution<double>(0, 1)(rng) > density) continue;
            Kind k = kinds[static_cast<size_t>(pick(static_cast<int>(kinds.size())))];
            // One time in three the choice is replaced by a moving block. With moving and death
            // allowed, moving gets 1/3 + 2/3 * 1/2 = 2/3 of the obstacles.
            if (g.kinds.count(Kind::Moving) && pick(3) == 0) k = Kind::Moving;
            v[static_cast<size_t>(i)] = ValueOfKind(k);
        }
    }
    for (int y = 0; y < g.height; ++y) {
        ShapeGridElement row;
        for (int x = 0; x < g.width; ++x) row.Columns.push_back(v[static_cast<size_t>(y * g.width + x)]);
        shape.Rows.push_back(std::move(row));
    }
    return shape;
}

// Draws candidates and puts each through tests ordered from cheap to costly: the board's start,
// the solver, one replay in the game, then many random plays. What passes them all stays in the
// output folder.
int Generate(const Args& a) {
    GenSettings g;
    g.width = static_cast<int>(a.Number("width", 5, 3, 12));
    g.height = static_cast<int>(a.Number("height", 5, 2, 12));
    g.difficulty = static_cast<int>(a.Number("difficulty", 2, 1, 20));
    g.tries = static_cast<int>(a.Number("tries", 50, 0, 10000));
    g.maxRandom = std::strtod(a.Get("max-random", "0.2").c_str(), nullptr);
    const long seed = a.Number("seed", 1, 0, 1L << 30);
    const int count = static_cast<int>(a.Number("count", 1, 1, 1000));
    // Bounds the candidates drawn, so the search ends even when the settings can hardly be met.
    const long attempts = a.Number("attempts", 20000, 1, 100000000);
    const std::string out = a.Get("out", "");
    const std::string prefix = a.Get("prefix", "Gen");
    if (out.empty()) {
        std::fprintf(stderr, "tether-levels generate: --out DIR is needed\n");
        return 2;
    }
    std::string kindList = a.Get("kinds", "moving,death");
    // The <= lets the last name through, as it has no comma after it: for "moving,death", p goes
    // 0, 7, 13 and stops past the length of 12. Empty names are skipped, so an empty list means
    // boards with pairs only.
    for (size_t p = 0; p <= kindList.size();) {
        const size_t comma = std::min(kindList.find(',', p), kindList.size());
        const std::string name = kindList.substr(p, comma - p);
        bool known = false;
        for (Kind k : {Kind::Moving, Kind::Death, Kind::Freeze, Kind::Void})
            if (name == KindName(k)) {
                g.kinds.insert(k);
                known = true;
            }
        if (!known && !name.empty()) {
            std::fprintf(stderr, "tether-levels generate: --kinds: unknown kind \"%s\" (moving, death, freeze, void)\n",
                         name.c_str());
            return 2;
        }
        p = comma + 1;
    }
    fs::create_directories(out);
    // Only RandomShape draws from this generator, so changing --tries or --max-random filters the
    // same sequence of candidates differently without altering it.
    std::mt19937 rng(static_cast<uint32_t>(seed));
    int kept = 0;
    for (long attempt = 0; attempt < attempts && kept < count; ++attempt) {
        LevelFile level;
        level.shape = RandomShape(rng, g);
        Board board;
        std::string error;
        if (!BoardOf(level, board, error)) continue;
        // A pair that merges before the first touch teaches nothing.
        const State start = Initial(board);
        if (start.jammed || start.merged > 0) continue;
        const Solution s = Solve(board, 50000);
        // Difficulty is the least number of moves in the solution found: at 2, a board solved by a
        // single move is dropped.
        if (s.result != Solution::Winnable || static_cast<int>(s.moves.size()) < g.difficulty) continue;
        level.par = static_cast<int>(s.moves.size());
        level.moves = s.moves;
        // Numbered by levels kept, not by attempts, so names have no gaps: Gen_1_0.json,
        // Gen_1_1.json. A rejected candidate's name goes to the next one.
        const fs::path file = fs::path(out) / (prefix + "_" + std::to_string(seed) + "_" + std::to_string(kept) + ".json");
        if (!WriteLevel(file, level, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // The solver works on a model of the board, so its moves are confirmed in the real game.
        // Replay reads from disk, which is why the file is written before the verdict and removed
        // on rejection.
        const ReplayResult r = Replay(file, level.moves);
        if (!r.won) {
            std::printf("  attempt %ld: par %zu, but the game did not win with the moves (%d of %d merged)\n", attempt,
                        s.moves.size(), r.merges, r.pairs);
            fs::remove(file);
            continue;
        }
        const double rate = g.tries ? RandomWinRate(file, g.tries, RandomDrags(*level.par)) : 0;
        // The limit itself is rejected: at 0.2 with 50 tries, 10 wins drop the level and 9 keep
        // it. With --tries 0 the rate is 0 and no random play is run.
        if (rate >= g.maxRandom) {
            std::printf("  attempt %ld: par %zu, random play wins %.0f%%\n", attempt, s.moves.size(), rate * 100);
            fs::remove(file);
            continue;
        }
        std::printf("%s: par %zu, %.1f moves a board, random play wins %.0f%%\n", file.c_str(), s.moves.size(),
                    s.branching, rate * 100);
        std::fflush(stdout);
        ++kept;
    }
    // Running out of attempts gives status 1, but the levels already kept stay in the folder.
    return kept == count ? 0 : 1;
}

// Returns the status for wrong usage, 2, so that main can print and return in one step.
int Usage() {
    std::fputs(
        "usage: tether-levels validate FILE... | solve FILE... [--write] [--limit N] | replay FILE... |\n"
        "       random FILE... [--tries N] [--drags N] | script FILE OUT [--shift N] |\n"
        "       preview FILE OUT.png [--size WxH] | play FILE |\n"
        "       generate --out DIR [--width W] [--height H] [--kinds moving,death,freeze,void]\n"
        "                [--difficulty D] [--seed S] [--count N] [--max-random R] [--prefix P]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // Parsing starts after the command word and happens before the command is recognised, so a
    // missing option value ends the program first.
    const Args a = Parse(argc, argv, 2);
    // The cell values mean what the shipped configuration's block templates make them.
    content::RegisterBoardTemplates();
    if (command == "validate") return Validate(a);
    if (command == "solve") return SolveFiles(a);
    if (command == "replay") return ReplayFiles(a);
    if (command == "random") return RandomFiles(a);
    if (command == "script") return Script(a);
    if (command == "preview") return Preview(a, argv[0], false);
    if (command == "play") return Preview(a, argv[0], true);
    if (command == "generate") return Generate(a);
    return Usage();
}
