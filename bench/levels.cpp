// The solver on the shipped level it takes longest over (most states examined), and on the
// first level for scale.
#include <benchmark/benchmark.h>

#include <string>

#include "content/templates/BoardTemplates.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/Model.h"

namespace {

// Times the level solver on boards read from level files. Load turns a file into a board before
// timing starts, SolveLevel solves that same board in each iteration, and the two captures choose
// the file and its label.
levels::Board Load(const std::string& name) {
    content::RegisterBoardTemplates();
    levels::LevelFile level;
    levels::Board board;
    std::string error;
    // The board is built only once the read has succeeded; either step failing aborts the run.
    if (!levels::ReadLevel(std::string(TETHER_SOURCE_DIR) + "/content/levels/" + name, level, error) ||
        !levels::BoardOf(level, board, error))
        std::abort();
    return board;
}

void SolveLevel(benchmark::State& state, const char* name) {
    const levels::Board board = Load(name);
    size_t states = 0;
    for (auto _ : state) {
        const levels::Solution s = levels::Solve(board);
        if (s.result != levels::Solution::Winnable) state.SkipWithError("not solved");
        // Overwritten, not summed, so the counter shows one solve's states however many iterations
        // run.
        states = s.states;
        benchmark::DoNotOptimize(s.moves.data());
    }
    state.counters["states"] = static_cast<double>(states);
}

BENCHMARK_CAPTURE(SolveLevel, Hardest, "Level107.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SolveLevel, First, "Level01.json")->Unit(benchmark::kMillisecond);

}  // namespace
