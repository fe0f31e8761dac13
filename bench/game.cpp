// The whole game as a player runs it, not its pieces: the start-up scene with the services and UI
// scenes, the splash and the remote configuration, then a level of the size in the name with the
// items bar and the screens over it. Filter with --benchmark_filter=BM_Game.
//
//   BM_GameStartup/...  from the first scene to the start-up asking for the player's level
//   BM_GameFrame/WxH    a frame of that level at rest (one frame, one physics step), with the
//                       physics that frame asks for timed beside it: the step alone, as a resting
//                       board casts no connection rays (see BoardPhysics.h)
//   BM_GameBar/WxH      frames of that level while items keep arriving in the bar, one every
//                       fourth frame, as while the board is played (their slots' animations
//                       and sparkles run)
//   BM_GameLoad/WxH     the level restarted: its teardown, its build and the first frame after
//   BM_GameLoadNext/WxH the same for the next level after a win
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BoardPhysics.h"
#include "content/Build.h"
#include "content/LevelScene.h"
#include "content/demo/NewProcess.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Services/Services.h"
#include "core/Startup/Bootstrap.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "gameplay/GameSequence.h"
#include "presentation/BarItem.h"
#include "presentation/UI/GameUI.h"
#include "presentation/UI/Screens.h"
#include "platform/sdk/Sdk.h"
#include "services/GameService.h"
#include "services/GameStorage.h"
#include "services/SceneService.h"
#include "services/Storages/Storages.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kStep = 0.02;  // one frame, one physics step

fs::path Scratch() { return fs::temp_directory_path() / ("tether-bench-game-" + std::to_string(::getpid())); }

double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A level of w x h matching blocks, twice in its level list. Boards of the shipped sizes
// keep every pair apart at the start, as a level does (in each run of four cells of a row, the
// first with the third and the second with the fourth; 3 x 2 as the first level pairs them);
// the big boards pair each block with another picked at random anywhere on the board (an odd
// cell left over stays empty).
fs::path WriteLevel(int w, int h) {
    const fs::path folder = Scratch() / ("levels-" + std::to_string(w) + "x" + std::to_string(h));
    fs::create_directories(folder);
    std::vector<std::pair<int, int>> cells;
    std::vector<std::vector<int>> rows(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w), 1));
    if (w == 3 && h == 2) {
        cells = {{0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {0, 1}};
    } else if (w <= 12) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x + 3 < w; x += 4)
                for (int k : {0, 2, 1, 3}) cells.emplace_back(x + k, y);
        for (auto& row : rows) std::fill(row.begin() + (w / 4) * 4, row.end(), 0);
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) cells.emplace_back(x, y);
        std::mt19937 rng(5);
        std::shuffle(cells.begin(), cells.end(), rng);
        if (cells.size() % 2) {
            rows[static_cast<size_t>(cells.back().second)][static_cast<size_t>(cells.back().first)] = 0;
            cells.pop_back();
        }
    }
    std::ofstream f(folder / "Level.json");
    f << "{\"Width\": " << w << ", \"Height\": " << h << ", \"Rows\": [";
    for (int y = 0; y < h; ++y) {
        f << (y ? "," : "") << "{\"Columns\": [";
        for (int x = 0; x < w; ++x) f << (x ? "," : "") << rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        f << "]}";
    }
    auto cell = [&](size_t i) {
        return "{\"x\": " + std::to_string(cells[i].first) + ", \"y\": " + std::to_string(cells[i].second) + "}";
    };
    f << "], \"From\": [";
    for (size_t i = 0; i < cells.size(); i += 2) f << (i ? "," : "") << cell(i);
    f << "], \"To\": [";
    for (size_t i = 0; i < cells.size(); i += 2) f << (i ? "," : "") << cell(i + 1);
    f << "]}\n";
    f.close();
    // The same board twice, so that the next level is a level switch of the same size.
    fs::copy_file(folder / "Level.json", folder / "Level01.json", fs::copy_options::overwrite_existing);
    fs::rename(folder / "Level.json", folder / "Level02.json");
    std::ofstream(folder / "levels.json") << "{\"Levels\": [\"Level01.json\", \"Level02.json\"]}\n";
    return folder;
}

// As a new process finds things, with an empty data folder of the benchmark's own.
void NewProcess() {
    const fs::path data = Scratch() / "data";
    std::error_code ec;
    fs::remove_all(data, ec);
    content::demo::AsNewProcess(data);
}

// The shipped game's build over the level folder, its SDK ready at once. Boards wider than the
// shipped levels play with cells of one world unit, as the board benchmarks' do (the shipped
// scales would shrink them to nothing), so that boards of every size past that compare per block.
void RegisterGame(const fs::path& levels, int width) {
    sdk::HostSettings host;
    host.InitDelaySeconds = 0;
    host.Clock = [] { return engine::Time::PreciseRealtime(); };
    sdk::Configure(host);
    content::SetLevelsFolder(levels);
    content::RegisterGameBuild();
    GameConfig* c = Tarvo::Configs::Configs::Get<GameConfig>();
    if (width > c->SecondReferenseWidth) {
        c->ReferenseScale = 1;
        c->SecondReferenseScale = 1;
    }
}

bool LevelReady() {
    const auto* scenes = dynamic_cast<SceneService*>(Services::Scene());
    const GameSequence* sequence = GameSequence::Instance.Get();
    return scenes && !scenes->IsSwitching() && sequence && sequence->BoardBuilt();
}

template <class F>
int FramesUntil(F&& done, int limit = 3000) {
    int n = 0;
    while (!done() && n < limit) {
        engine::FrameLoop::RunFrame(kStep);
        ++n;
    }
    return n;
}

// Quiet: the game's log lines would fill the benchmark's output.
struct QuietLog : engine::LogHandler {
    QuietLog() { engine::SetLogHandler(this); }
    ~QuietLog() override { engine::SetLogHandler(nullptr); }
    void LogFormat(engine::LogType, const engine::Object*, std::string_view) override {}
    void LogException(const std::exception_ptr&, const engine::Object*) override {}
};

int ShownBlocks() {
    int n = 0;
    for (const auto& ref : GameSequence::Instance->Blocks()) n += ref && ref->Object().IsActiveInHierarchy();
    return n;
}

// The game booted from its first scene, played up to its level standing ready.
bool StartLevel(int w, int h, benchmark::State& state) {
    NewProcess();
    engine::Screen::SetSize(1080, 1920);
    RegisterGame(WriteLevel(w, h), w);
    engine::SceneManager::Get().Boot(0);
    FramesUntil(LevelReady);
    if (!LevelReady()) {
        state.SkipWithError("the level never became ready");
        return false;
    }
    // At rest: the transition over, and the pairs that were free to merge from the start merged
    // (on a big board one merge frees the next for a while) and their items home in the bar, so
    // that nothing changes from one frame to the next.
    for (int frame = 0, seen = ShownBlocks(), still = 0; frame < 5000 && still < 60; ++frame) {
        engine::FrameLoop::RunFrame(kStep);
        const int now = ShownBlocks();
        still = now == seen ? still + 1 : 0;
        seen = now;
    }
    return true;
}

void BM_GameFrame(benchmark::State& state, int w, int h) {
    QuietLog quiet;
    if (!StartLevel(w, h, state)) return;
    const uint64_t layouts = engine::Canvas::Layouts();
    // A resting board casts no connection rays: its frame's physics is the step alone.
    const double f = bench::BoardPhysics(*GameSequence::Instance.Get()).TimeBesideFrames(state, false);
    const double blocks = ShownBlocks();
    state.counters["blocks"] = blocks;
    state.counters["ns_per_block"] = blocks > 0 ? 1000 * f / blocks : 0;
    state.counters["fps"] = f > 0 ? 1e6 / f : 0;
    // Canvases laid out anew per frame: none while the interface stands still.
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(engine::Canvas::Layouts() - layouts),
                                                   benchmark::Counter::kAvgIterations);
    NewProcess();
}

// Per frame over each cycle of four (the frame an item arrives in is the one that costs), the
// median of the cycles: a cycle the shared machine took the processor away in is left aside.
void BM_GameBar(benchmark::State& state, int w, int h) {
    QuietLog quiet;
    if (!StartLevel(w, h, state)) return;
    IUIController* ui = Services::UI();
    const GameUI* game = ui ? ui->Get<GameUI>() : nullptr;
    if (!game || game->BarItems().empty()) {
        state.SkipWithError("the level has no items bar");
        return;
    }
    const auto& slots = game->BarItems();
    std::vector<double> cycles;
    double cycle = 0;
    size_t frames = 0, next = 0;
    const uint64_t layouts = engine::Canvas::Layouts();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (frames % 4 == 0)
            if (BarItem* slot = slots[next++ % slots.size()].Get()) slot->Activate();
        engine::FrameLoop::RunFrame(kStep);
        cycle += Micros(t0, Clock::now());
        if (++frames % 4 == 0) {
            cycles.push_back(cycle / 4);
            cycle = 0;
        }
    }
    state.counters["frame_us"] = Median(cycles);
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(engine::Canvas::Layouts() - layouts),
                                                   benchmark::Counter::kAvgIterations);
    NewProcess();
}

// A switch of level scenes taken over and over, from the button's press to the board standing
// whole again: the restart button of the game screen, or the next button after a win (the next
// of two copies of the level). Counters, medians over the iterations: the longest frame of the
// switch; the longest frame up to the old level's end (its teardown, under the transition); the
// longest frame from the new level's scene to its board standing whole (the scene and the
// board's build); the frame right after that, and a frame at rest for comparison.
enum class Switch { Restart, Next };

void BM_GameLoad(benchmark::State& state, int w, int h, Switch kind) {
    QuietLog quiet;
    if (!StartLevel(w, h, state)) return;
    std::vector<double> longest, teardown, build, after, rest;
    for (auto _ : state) {
        auto* game = dynamic_cast<GameService*>(Services::Game());
        // Held as a handle: the new controller may take the old one's place in memory.
        const engine::Ref<GameSequence> old = GameSequence::Instance;
        if (kind == Switch::Restart) {
            game->OnRestartButton();
        } else {
            Tarvo::Storages::Storages::Get<GameStorage>().AdvanceLevel();
            game->OnNextButton();
        }
        std::vector<double> frames;
        int createdAt = -1, builtAt = -1;
        while (frames.size() < 3000) {
            const auto t0 = Clock::now();
            engine::FrameLoop::RunFrame(kStep);
            frames.push_back(Micros(t0, Clock::now()));
            const int frame = static_cast<int>(frames.size()) - 1;
            const GameSequence* now = GameSequence::Instance.Get();
            if (createdAt < 0 && now && !old) createdAt = frame;
            if (createdAt >= 0 && builtAt < 0 && now && now->BoardBuilt()) builtAt = frame;
            if (builtAt >= 0 && frame > builtAt && LevelReady()) break;
        }
        state.PauseTiming();
        const auto top = [&](int from, int to) {
            double m = 0;
            for (int i = std::max(from, 0); i < to && i < static_cast<int>(frames.size()); ++i)
                m = std::max(m, frames[static_cast<size_t>(i)]);
            return m;
        };
        longest.push_back(top(0, static_cast<int>(frames.size())));
        if (createdAt >= 0) teardown.push_back(top(0, createdAt));
        if (builtAt >= 0) build.push_back(top(createdAt, builtAt + 1));
        if (builtAt >= 0 && builtAt + 1 < static_cast<int>(frames.size())) after.push_back(frames[static_cast<size_t>(builtAt) + 1]);
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            engine::FrameLoop::RunFrame(kStep);
            rest.push_back(Micros(t0, Clock::now()));
        }
        state.ResumeTiming();
    }
    const double r = Median(rest);
    state.counters["longest_ms"] = Median(longest) / 1000;
    state.counters["teardown_ms"] = Median(teardown) / 1000;
    state.counters["build_ms"] = Median(build) / 1000;
    state.counters["after_ms"] = Median(after) / 1000;
    state.counters["rest_ms"] = r / 1000;
    state.counters["after_per_rest"] = r > 0 ? Median(after) / r : 0;
    NewProcess();
}

// From the first scene to the start-up asking for the player's level (the level wait): the
// services and UI scenes, the splash and its second of game time, the remote configuration.
void BM_GameStartup(benchmark::State& state) {
    QuietLog quiet;
    const fs::path levels = WriteLevel(3, 2);
    for (auto _ : state) {
        state.PauseTiming();
        NewProcess();
        engine::Screen::SetSize(1080, 1920);
        state.ResumeTiming();
        RegisterGame(levels, 3);
        engine::SceneManager::Get().Boot(0);
        FramesUntil([] {
            auto* boot = dynamic_cast<Bootstrap*>(Services::Boot());
            return boot && boot->CurrentStage() >= Bootstrap::Stage::LevelLoadStarted;
        });
    }
    NewProcess();
}
BENCHMARK(BM_GameStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Board {
    int w, h;
};
constexpr Board kBoards[] = {{3, 2}, {8, 5}, {12, 12}, {20, 20}, {35, 35}, {50, 50}};

std::string SizeName(const Board& b) { return b.w == b.h ? std::to_string(b.w) : std::to_string(b.w) + "x" + std::to_string(b.h); }

const bool registered = [] {
    for (const Board& b : kBoards)
        benchmark::RegisterBenchmark(("BM_GameFrame/" + SizeName(b)).c_str(), BM_GameFrame, b.w, b.h)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    for (const Board& b : {Board{8, 5}, Board{20, 20}, Board{50, 50}})
        benchmark::RegisterBenchmark(("BM_GameBar/" + SizeName(b)).c_str(), BM_GameBar, b.w, b.h)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    for (const auto& [name, kind] : {std::pair{"", Switch::Restart}, std::pair{"Next", Switch::Next}})
        for (const Board& b : {Board{8, 5}, Board{20, 20}, Board{50, 50}})
            benchmark::RegisterBenchmark(("BM_GameLoad" + std::string(name) + "/" + SizeName(b)).c_str(), BM_GameLoad,
                                         b.w, b.h, kind)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(5);
    return true;
}();

// The scratch folder goes with the process.
const struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(Scratch(), ec);
    }
} cleanup;

}  // namespace
