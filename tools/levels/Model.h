#pragma once
// An abstract board for deciding levels: cells, what stands in them, the three-ray free-path test
// between the two blocks of a pair, and the moves a player makes that the board answers the same
// way every time. The real game is the judge of the model: every answer it gives is replayed
// through the game (Replay.h), and a level whose replay fails is not shipped.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "gameplay/GridPosition.h"
#include "gameplay/ShapeGrid.h"

namespace levels {

// What a cell value stands for, by the component of its block template.
enum class Kind : uint8_t { Empty, Matching, Moving, Death, Freeze, Void };
const char* KindName(Kind k);
// The kind of a cell value under the shipped configuration (Empty for 0, nullopt when the value
// has no template).
std::optional<Kind> KindOfValue(int32_t value);
// The shipped configuration's value for a kind (1 for Matching, ...), 0 when none stands for it.
int32_t ValueOfKind(Kind k);

// One player drag: press on the block of cell Press, let go at Release (cell units: x column,
// y row, row 0 at the top; fractional and off the grid allowed).
struct Move {
    GridPosition Press{0, 0};
    engine::Vec2 Release{0, 0};
    bool operator==(const Move&) const = default;
};

// What stands in a cell now. A pair's blocks carry 2 k (From[k]) and 2 k + 1 (To[k]).
struct Occupant {
    Kind kind = Kind::Empty;
    int16_t block = -1;
    bool operator==(const Occupant&) const = default;
};

struct Board {
    int width = 0, height = 0;
    std::vector<uint8_t> inShape;  // a parking cell of the board (non-zero in the file)
    std::vector<Occupant> start;   // the board as authored (void cells empty)
    std::vector<Kind> authored;    // each cell's kind in the file (void cells Void)
    std::vector<std::pair<GridPosition, GridPosition>> pairs;  // From[k], To[k]
    float scale = 1;               // the level's scale factor (world size of a cell)

    // For each ordered pair of cells (a, b), the cells whose block would stand on the rays from
    // a to b: pure geometry, worked out once on first use.
    // Kept by key a * cells + b, only for the pairs asked about (a 64 by 64 board has 16 million).
    mutable std::unordered_map<size_t, std::vector<int>> blockers;

    int Index(GridPosition g) const { return g.y * width + g.x; }
    bool Inside(GridPosition g) const { return g.x >= 0 && g.y >= 0 && g.x < width && g.y < height; }
};

// Builds the model of a checked shape; false with `error` for a value without a kind.
bool MakeBoard(const ShapeGrid& shape, float scale, Board& out, std::string& error);

struct State {
    std::vector<Occupant> cells;
    // Death blocks whose support has ever gone: they fall and never freeze again.
    std::vector<uint8_t> fallen;
    int merged = 0;
    bool jammed = false;  // two pairs rushed across each other: they stay stuck for good

    bool operator==(const State& o) const { return cells == o.cells && fallen == o.fallen; }
};

// The board as the game starts it: every pair with a clear path merges, death blocks without
// support fall, until nothing changes.
State Initial(const Board& board);
// True when nothing but the two blocks of pair k stands on the three rays between them.
bool PathClear(const Board& board, const State& state, int pair);
// Every move the model can answer for in this state.
std::vector<Move> Moves(const Board& board, const State& state);
// The state after a move (and everything it sets off); nullopt when the model does not answer
// for it.
std::optional<State> Apply(const Board& board, const State& state, const Move& move);
bool Won(const Board& board, const State& state);

// The outcome of a search.
struct Solution {
    enum Result { Winnable, NotWinnable, Undecided } result = Undecided;
    std::vector<Move> moves;  // a shortest winning sequence when Winnable
    std::string reason;       // why, when not Winnable
    size_t states = 0;        // states examined
    double branching = 0;     // mean number of moves per examined state
    int winningFirstMoves = 0;  // first moves from which a win is still reachable
    int firstMoves = 0;
};

// Breadth-first over the model's states: the first win found is a shortest one.
// `from` starts the search from a given board instead of the level's start.
Solution Solve(const Board& board, size_t stateLimit = 200000, const State* from = nullptr);

std::string Describe(const Solution& s);

}  // namespace levels
