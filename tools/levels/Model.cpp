/*
 * Decides whether a level can be won by playing it on a grid of cells instead of in the running
 * game. A shape grid becomes a board, its cell values turned into kinds through the block
 * templates, and the board's start becomes a first state. Each move changes a copy of a state and
 * lets it settle: death blocks fall and pairs with a free path merge, round after round, until
 * nothing changes or two pairs jam. The solver walks these settled states breadth first. Path
 * geometry is cached in the board even through a const reference, so threads must not share one
 * board.
 */
#include "tools/levels/Model.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "content/templates/BoardTemplates.h"
#include "core/Configs/GameConfig.h"
#include "gameplay/Block.h"
#include "gameplay/Blocks/DeathBlock.h"
#include "gameplay/Blocks/FreezeBlock.h"
#include "gameplay/Blocks/MovingBlock.h"
#include "gameplay/Blocks/VoidBlock.h"
#include "gameplay/GameSequence.h"

namespace levels {

using engine::Vec2;

namespace {

// Block geometry in cell units (everything on the board scales with the cell): a 0.8 core with
// 0.05 of rounding, and the two side rays 0.45 off the centre line.
constexpr float CORE_HALF = 0.4f;
// The rounding is not part of the tested square: a ray counts as blocked when it comes nearer to
// the core than this, which gives round corners without any arc geometry.
constexpr float EDGE_RADIUS = 0.05f;
constexpr float SIDE_RAY = 0.45f;
// Two rushing pairs whose lines pass closer than a block's width meet in the middle.
constexpr float JAM_DISTANCE = 0.9f;

// Right, left, down, up, since y grows downwards. The order also decides which of several equally
// short wins the solver finds first.
const GridPosition kDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Only the sign is used: it tells on which side of a the vector b lies.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Projects p onto the line and clamps the result to the segment, so beyond an end the distance is
// to that end. A segment of zero length is treated as the point a, which avoids dividing by zero.
float PointSegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Each segment must have the other's ends on opposite sides of its line. Collinear segments that
// overlap give zeros and count as not crossing; the end distances in SegmentDistance then bring
// them to 0.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Two segments that do not cross are nearest at an end of one of them, so four point distances are
// enough.
float SegmentDistance(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    if (SegmentsCross(a, b, c, d)) return 0;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

// Distance from a segment to an axis-aligned square (0 when it enters it).
float SegmentBoxDistance(Vec2 a, Vec2 b, Vec2 centre, float half) {
    // Clip the segment against the square (Liang-Barsky).
    float t0 = 0, t1 = 1;
    const Vec2 d = b - a;
    // The four entries stand for the left, right, top and bottom edges. A negative p means the
    // segment enters through that edge, a positive one that it leaves, and q is how far a lies
    // inside the edge. For a segment from (0, 0) to (3, 0) and a square of half 0.4 at (1, 0), the
    // left edge gives t0 = -0.6 / -3 = 0.2 and the right one t1 = 1.4 / 3 = 0.47, so it passes
    // through.
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - (centre.x - half), (centre.x + half) - a.x, a.y - (centre.y - half),
                        (centre.y + half) - a.y};
    bool inside = true;
    for (int i = 0; i < 4 && inside; ++i) {
        // Parallel to this edge: no t can be worked out, and the segment misses the square if it
        // runs on the outer side.
        if (p[i] == 0) {
            if (q[i] < 0) inside = false;
        } else {
            const float r = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
            // It would leave before it has entered, so no part of the segment is within all four
            // edges.
            if (t0 > t1) inside = false;
        }
    }
    // From here on the two do not meet, so the shortest gap starts either at an end of the segment
    // or at a corner of the square; both sets are tried.
    if (inside) return 0;
    auto boxDistance = [&](Vec2 pt) {
        const float dx = std::max(std::abs(pt.x - centre.x) - half, 0.0f);
        const float dy = std::max(std::abs(pt.y - centre.y) - half, 0.0f);
        return std::sqrt(dx * dx + dy * dy);
    };
    float best = std::min(boxDistance(a), boxDistance(b));
    for (Vec2 corner : {centre + Vec2(half, half), centre + Vec2(half, -half), centre + Vec2(-half, half),
                        centre + Vec2(-half, -half)})
        best = std::min(best, PointSegmentDistance(corner, a, b));
    return best;
}

Vec2 At(GridPosition g) { return {static_cast<float>(g.x), static_cast<float>(g.y)}; }

bool Obstacle(Kind k) { return k == Kind::Matching || k == Kind::Moving || k == Kind::Death || k == Kind::Freeze; }

// Where each block of the pairs stands now (-1 once merged).
void FindPairs(const Board& board, const State& s, std::vector<int>& where) {
    where.assign(board.pairs.size() * 2, -1);
    // A block's number is its index here: the blocks of pair 1 carry 2 and 3, so their cells land
    // in where[2] and where[3].
    for (size_t i = 0; i < s.cells.size(); ++i)
        if (s.cells[i].kind == Kind::Matching) where[static_cast<size_t>(s.cells[i].block)] = static_cast<int>(i);
}

// The inverse of Board::Index: on a board 5 wide, index 13 is column 3, row 2.
GridPosition CellOf(const Board& board, int index) { return {index % board.width, index / board.width}; }

// The list depends on the two cells alone, not on what stands in them, so one entry serves every
// state of the search. The returned reference stays good while other entries are added, because an
// unordered_map does not move its elements when it grows.
const std::vector<int>& Blockers(const Board& board, int ia, int ib) {
    const size_t n = static_cast<size_t>(board.width * board.height);
    // Ordered key: with 20 cells, the path from 3 to 7 has key 67 and the path from 7 to 3 has key
    // 147, each with its own entry.
    const size_t key = static_cast<size_t>(ia) * n + static_cast<size_t>(ib);
    auto [it, added] = board.blockers.try_emplace(key);
    std::vector<int>& list = it->second;
    if (!added) return list;
    const Vec2 pa = At(CellOf(board, ia)), pb = At(CellOf(board, ib));
    const Vec2 d = pb - pa;
    const float length = glm::length(d);
    if (!(length > 0)) return list;
    const Vec2 dir = d / length;
    // A quarter turn of the direction. For a pair at (0, 0) and (3, 0) the side rays run at y =
    // -0.45 and 0.45. Cell (1, 0) is crossed by the middle ray and blocks; the core in cell (1, 1)
    // starts at y = 0.6, 0.15 from the nearest ray, and does not.
    const Vec2 side = SIDE_RAY * Vec2(dir.y, -dir.x);
    for (int i = 0; i < static_cast<int>(n); ++i) {
        if (i == ia || i == ib) continue;
        const Vec2 c = At(CellOf(board, i));
        // Only blocks near the line can touch one of the three rays.
        if (PointSegmentDistance(c, pa, pb) > SIDE_RAY + CORE_HALF + EDGE_RADIUS + 0.01f) continue;
        for (const Vec2 o : {Vec2(0, 0), side, -side})
            if (SegmentBoxDistance(pa + o, pb + o, c, CORE_HALF) < EDGE_RADIUS) {
                list.push_back(i);
                break;
            }
    }
    return list;
}

// Joins the cached geometry with the present state: a listed cell matters only while an obstacle
// stands in it, so empty and void cells let the pair through.
bool ClearBetween(const Board& board, const State& s, int a, int b) {
    for (int c : Blockers(board, a, b))
        if (Obstacle(s.cells[static_cast<size_t>(c)].kind)) return false;
    return true;
}

// Whether a frozen death block may stay put, judged by what the file had in the cell below. A
// block that arrives there later is no support if the cell was authored empty, and on the bottom
// row nothing holds the block at all.
bool Supported(const Board& board, const State& s, int deathCell) {
    const GridPosition g = CellOf(board, deathCell);
    const GridPosition below{g.x, g.y + 1};
    if (!board.Inside(below)) return false;
    const Occupant& was = board.start[static_cast<size_t>(board.Index(below))];
    const Occupant& now = s.cells[static_cast<size_t>(board.Index(below))];
    // Uses the authored kinds because the start board shows void cells as empty, and those do hold
    // a block up.
    switch (board.authored[static_cast<size_t>(board.Index(below))]) {
        case Kind::Empty: return false;
        // The very same block must still be there: another matching block parked in its place has
        // a different number and does not hold.
        case Kind::Matching: return now == was;
        case Kind::Moving: return now.kind == Kind::Moving;
        // Block 0 marks a death block that is still frozen; once the lower one is loose, the one
        // above loses its support too.
        case Kind::Death: return now.kind == Kind::Death && now.block == 0;
        default: return true;  // freeze and void blocks never move
    }
}

// Death blocks keep their start cell as their name in `fallen`; a fallen one is an obstacle
// wherever it has come to rest. Returns whether anything changed.
bool DropDeathBlocks(const Board& board, State& s) {
    bool changed = false;
    // Frozen death blocks lose their support: bottom up, as a stack falls.
    for (int y = board.height - 1; y >= 0; --y)
        for (int x = 0; x < board.width; ++x) {
            // Since the row below was handled first, a block loosened there is already marked -2
            // when this one looks down, so a whole stack comes loose in one pass.
            const int i = board.Index({x, y});
            if (s.cells[static_cast<size_t>(i)].kind != Kind::Death || s.cells[static_cast<size_t>(i)].block < 0) continue;
            if (Supported(board, s, i)) continue;
            // Falling: from now on it is a loose block (block -2), sliding down below.
            s.cells[static_cast<size_t>(i)].block = -2;
            s.fallen[static_cast<size_t>(i)] = 1;
            changed = true;
        }
    // Loose blocks drop through empty cells, and off the board's bottom.
    for (int y = board.height - 1; y >= 0; --y)
        for (int x = 0; x < board.width; ++x) {
            // Bottom up again, so a lower loose block has moved out of the way before the one
            // above it looks for room. With 5 rows, a loose block in row 1 above empty rows 2 and
            // 3 and an occupied row 4 comes to rest in row 3; if row 4 is empty as well, it leaves
            // the board.
            int i = board.Index({x, y});
            if (s.cells[static_cast<size_t>(i)].kind != Kind::Death || s.cells[static_cast<size_t>(i)].block != -2) continue;
            int row = y;
            while (row + 1 < board.height &&
                   s.cells[static_cast<size_t>(board.Index({x, row + 1}))].kind == Kind::Empty)
                ++row;
            const bool offBoard = row + 1 >= board.height;
            // Already at rest. Reporting a change here would keep Settle going round for nothing.
            if (row == y && !offBoard) continue;
            s.cells[static_cast<size_t>(i)] = {};
            if (!offBoard) s.cells[static_cast<size_t>(board.Index({x, row}))] = {Kind::Death, -2};
            changed = true;
        }
    return changed;
}

// Everything a change sets off, until the board stands still.
void Settle(const Board& board, State& s) {
    std::vector<int> where;
    // Every round drops blocks first and tests paths afterwards, as a fall can both open and close
    // a path. Merged pairs leave empty cells, which may free others, hence another round after any
    // change.
    for (int round = 0; round < 1000; ++round) {
        bool changed = DropDeathBlocks(board, s);
        FindPairs(board, s, where);
        std::vector<int> clear;
        for (size_t k = 0; k < board.pairs.size(); ++k) {
            const int a = where[2 * k], b = where[2 * k + 1];
            if (a < 0 || b < 0) continue;
            if (ClearBetween(board, s, a, b)) clear.push_back(static_cast<int>(k));
        }
        // All pairs that are clear in this round rush together, so each is compared with the
        // others before any is taken off. Parallel pairs one row apart are 1.0 from each other and
        // both merge; crossing pairs are at 0 and jam.
        for (size_t i = 0; i < clear.size(); ++i)
            for (size_t j = i + 1; j < clear.size(); ++j) {
                const auto ki = static_cast<size_t>(clear[i]), kj = static_cast<size_t>(clear[j]);
                if (SegmentDistance(At(CellOf(board, where[2 * ki])), At(CellOf(board, where[2 * ki + 1])),
                                    At(CellOf(board, where[2 * kj])), At(CellOf(board, where[2 * kj + 1]))) <
                    JAM_DISTANCE) {
                    // Returns with the blocks of this round still in place. The jam is final:
                    // Moves offers nothing from such a state and Won refuses it.
                    s.jammed = true;
                    return;
                }
            }
        for (int k : clear) {
            s.cells[static_cast<size_t>(where[2 * static_cast<size_t>(k)])] = {};
            s.cells[static_cast<size_t>(where[2 * static_cast<size_t>(k) + 1])] = {};
            ++s.merged;
            changed = true;
        }
        if (!changed) return;
    }
}

// Measured between the authored cells, not the present ones, so the allowed length does not shrink
// as the blocks are brought closer.
float PairLength(const Board& board, size_t pair) {
    return glm::length(At(board.pairs[pair].first) - At(board.pairs[pair].second));
}

}  // namespace

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Empty: return "empty";
        case Kind::Matching: return "matching";
        case Kind::Moving: return "moving";
        case Kind::Death: return "death";
        case Kind::Freeze: return "freeze";
        case Kind::Void: return "void";
    }
    return "?";
}

// Cell values count from 1 while the configured objects count from 0, so value 1 reads objects[0]
// and the largest valid value equals the number of objects.
std::optional<Kind> KindOfValue(int32_t value) {
    if (value == 0) return Kind::Empty;
    content::RegisterBoardTemplates();
    const auto& objects = GameSequence::GameConfig().GridObjectsData.GridObjects;
    if (value < 0 || static_cast<size_t>(value) > objects.size()) return std::nullopt;
    const BlockBase* prefab = objects[static_cast<size_t>(value - 1)].Block.GetComponent<BlockBase>();
    if (!prefab) return std::nullopt;
    if (dynamic_cast<const Block*>(prefab)) return Kind::Matching;
    if (dynamic_cast<const MovingBlock*>(prefab)) return Kind::Moving;
    if (dynamic_cast<const DeathBlock*>(prefab)) return Kind::Death;
    if (dynamic_cast<const FreezeBlock*>(prefab)) return Kind::Freeze;
    if (dynamic_cast<const VoidBlock*>(prefab)) return Kind::Void;
    return std::nullopt;
}

// Gives the lowest value of that kind. The search ends at the first value without a kind, so
// values behind a gap are not reached.
int32_t ValueOfKind(Kind k) {
    for (int32_t v = 1; v <= 64; ++v) {
        auto kind = KindOfValue(v);
        if (!kind) break;
        if (*kind == k) return v;
    }
    return 0;
}

// Rows may differ in length: the board is as wide as the longest one, and the cells a short row
// lacks stay empty and out of shape. `out` is written only on success.
bool MakeBoard(const ShapeGrid& shape, float scale, Board& out, std::string& error) {
    Board b;
    b.scale = scale;
    b.height = static_cast<int>(shape.Rows.size());
    for (const auto& row : shape.Rows) b.width = std::max(b.width, static_cast<int>(row.Columns.size()));
    b.inShape.assign(static_cast<size_t>(b.width * b.height), 0);
    b.start.assign(static_cast<size_t>(b.width * b.height), {});
    b.authored.assign(static_cast<size_t>(b.width * b.height), Kind::Empty);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < static_cast<int>(shape.Rows[static_cast<size_t>(y)].Columns.size()); ++x) {
            const int32_t v = shape.Rows[static_cast<size_t>(y)].Columns[static_cast<size_t>(x)];
            const auto kind = KindOfValue(v);
            if (!kind) {
                error = "cell " + CellText({x, y}) + " holds " + std::to_string(v) + ", for which there is no block";
                return false;
            }
            // A void cell counts as in shape although nothing stands in it at the start, so a
            // matching block may be parked there.
            if (v != 0) b.inShape[static_cast<size_t>(b.Index({x, y}))] = 1;
            b.authored[static_cast<size_t>(b.Index({x, y}))] = *kind;
            // Death blocks start frozen with 0. Matching blocks get their numbers in the pair loop
            // below, and the rest keep -1.
            b.start[static_cast<size_t>(b.Index({x, y}))] = {*kind == Kind::Void ? Kind::Empty : *kind,
                                                             static_cast<int16_t>(*kind == Kind::Death ? 0 : -1)};
        }
    for (size_t k = 0; k < shape.From.size() && k < shape.To.size(); ++k) {
        for (const GridPosition& g : {shape.From[k], shape.To[k]}) {
            if (!b.Inside(g) || b.start[static_cast<size_t>(b.Index(g))].kind != Kind::Matching) {
                error = "pair " + std::to_string(k) + " names cell " + CellText(g) + ", which holds no matching block";
                return false;
            }
        }
        b.start[static_cast<size_t>(b.Index(shape.From[k]))].block = static_cast<int16_t>(2 * k);
        b.start[static_cast<size_t>(b.Index(shape.To[k]))].block = static_cast<int16_t>(2 * k + 1);
        b.pairs.emplace_back(shape.From[k], shape.To[k]);
    }
    out = std::move(b);
    return true;
}

State Initial(const Board& board) {
    State s;
    s.cells = board.start;
    s.fallen.assign(board.start.size(), 0);
    Settle(board, s);
    return s;
}

// Also false once the pair has merged, as there are no blocks left to look between.
bool PathClear(const Board& board, const State& state, int pair) {
    std::vector<int> where;
    FindPairs(board, state, where);
    const int a = where[2 * static_cast<size_t>(pair)], b = where[2 * static_cast<size_t>(pair) + 1];
    if (a < 0 || b < 0) return false;
    return ClearBetween(board, state, a, b);
}

// A board without pairs is won from the start, since 0 of 0 are merged.
bool Won(const Board& board, const State& state) {
    return !state.jammed && state.merged == static_cast<int>(board.pairs.size());
}

namespace {

// Off the board counts as empty, so a moving block at the rim can be pulled straight out.
bool EmptyAt(const Board& board, const State& s, GridPosition g) {
    return !board.Inside(g) || s.cells[static_cast<size_t>(board.Index(g))].kind == Kind::Empty;
}

}  // namespace

std::vector<Move> Moves(const Board& board, const State& s) {
    std::vector<Move> moves;
    if (s.jammed) return moves;
    std::vector<int> where;
    FindPairs(board, s, where);
    for (int i = 0; i < static_cast<int>(s.cells.size()); ++i) {
        const Occupant& o = s.cells[static_cast<size_t>(i)];
        const GridPosition g = CellOf(board, i);
        if (o.kind == Kind::Moving) {
            // Pulled two cells out through empty cells: far enough to be taken off the board,
            // and nothing on the way to shove.
            for (const GridPosition d : kDirections) {
                if (!EmptyAt(board, s, g + d) || !EmptyAt(board, s, g + d + d)) continue;
                moves.push_back({g, At(g) + 2.0f * At(d)});
            }
        } else if (o.kind == Kind::Matching) {
            // One cell over into a free parking cell, never farther from the partner than the
            // link allows.
            const size_t pair = static_cast<size_t>(o.block / 2);
            // Flipping the lowest bit turns 2k into 2k + 1 and back. The partner is still on the
            // board, because both blocks of a pair are removed together.
            const int partner = where[static_cast<size_t>(o.block ^ 1)];
            const GridPosition q = CellOf(board, partner);
            for (const GridPosition d : kDirections) {
                const GridPosition c = g + d;
                if (!board.Inside(c) || !board.inShape[static_cast<size_t>(board.Index(c))]) continue;
                if (s.cells[static_cast<size_t>(board.Index(c))].kind != Kind::Empty) continue;
                // A pair authored at (0, 0) and (3, 0) may be 3.05 apart at most. Moving the
                // second block to (3, 1) would give 3.16 and is left out; (2, 0) gives 2 and is
                // offered. The 0.05 absorbs rounding in the lengths.
                if (glm::length(At(c) - At(q)) > PairLength(board, pair) + 0.05f) continue;
                moves.push_back({g, At(c)});
            }
        }
    }
    return moves;
}

// Checks only that the press and the target cell make sense. The link length, the shape and a jam
// are left to Moves, so a move from elsewhere should obey them already.
std::optional<State> Apply(const Board& board, const State& state, const Move& move) {
    if (!board.Inside(move.Press)) return std::nullopt;
    State s = state;
    Occupant& o = s.cells[static_cast<size_t>(board.Index(move.Press))];
    if (o.kind == Kind::Moving) {
        o = {};
    } else if (o.kind == Kind::Matching) {
        // The release snaps to the nearest cell. Letting go over the pressed cell finds the block
        // itself there and is refused.
        const GridPosition c{static_cast<int>(std::lround(move.Release.x)), static_cast<int>(std::lround(move.Release.y))};
        if (!board.Inside(c) || s.cells[static_cast<size_t>(board.Index(c))].kind != Kind::Empty) return std::nullopt;
        s.cells[static_cast<size_t>(board.Index(c))] = o;
        o = {};
    } else {
        return std::nullopt;
    }
    Settle(board, s);
    return s;
}

namespace {

// The merge count is left out because the matching blocks still in the cells already imply it, and
// a loose death block shows in its block number.
std::string Key(const State& s) {
    std::string k;
    k.reserve(s.cells.size() * 2 + 1);
    for (const Occupant& o : s.cells) {
        k += static_cast<char>(o.kind);
        k += static_cast<char>(o.block);
    }
    k += s.jammed ? 'j' : '-';
    return k;
}

}  // namespace

Solution Solve(const Board& board, size_t stateLimit, const State* from) {
    Solution out;
    struct Node {
        State state;
        int parent;
        Move move;
    };
    std::vector<Node> nodes;
    std::unordered_map<std::string, int> seen;
    nodes.push_back({from ? *from : Initial(board), -1, {}});
    seen.emplace(Key(nodes[0].state), 0);
    size_t moveCount = 0;
    bool anyJam = nodes[0].state.jammed;
    for (size_t head = 0; head < nodes.size(); ++head) {
        if (Won(board, nodes[head].state)) {
            // Walks from the won state back to the root, whose parent is -1, so the moves come out
            // last first and are reversed afterwards.
            for (int n = static_cast<int>(head); nodes[static_cast<size_t>(n)].parent >= 0;
                 n = nodes[static_cast<size_t>(n)].parent)
                out.moves.push_back(nodes[static_cast<size_t>(n)].move);
            std::reverse(out.moves.begin(), out.moves.end());
            out.result = Solution::Winnable;
            out.states = head + 1;
            // States before head have been expanded and this one has not, so the mean is taken
            // over head states.
            out.branching = head ? static_cast<double>(moveCount) / static_cast<double>(head) : 0;
            return out;
        }
        // Checked before a state is expanded, so the list can pass the limit by one state's
        // successors. A win that is queued but not yet examined does not count.
        if (nodes.size() > stateLimit) {
            out.result = Solution::Undecided;
            out.states = nodes.size();
            out.reason = "undecided after " + std::to_string(stateLimit) + " states";
            return out;
        }
        // A copy, because push_back below may move the nodes and leave a reference dangling.
        const State current = nodes[head].state;
        const std::vector<Move> moves = Moves(board, current);
        moveCount += moves.size();
        for (const Move& m : moves) {
            std::optional<State> next = Apply(board, current, m);
            if (!next) continue;
            anyJam = anyJam || next->jammed;
            // The index is taken before the push, so it is the place the new node will get. The
            // first path to a state is a shortest one, and later arrivals are dropped.
            auto [it, added] = seen.emplace(Key(*next), static_cast<int>(nodes.size()));
            if (!added) continue;
            nodes.push_back({std::move(*next), static_cast<int>(head), m});
        }
    }
    out.result = Solution::NotWinnable;
    out.states = nodes.size();
    out.branching = nodes.empty() ? 0 : static_cast<double>(moveCount) / static_cast<double>(nodes.size());
    if (nodes[0].state.jammed) out.reason = "two pairs rush across each other at the start and jam";
    else
        out.reason = "none of the " + std::to_string(nodes.size()) + " reachable boards is won" +
                     (anyJam ? " (some end in two pairs jammed)" : "");
    return out;
}

std::string Describe(const Solution& s) {
    switch (s.result) {
        case Solution::Winnable: {
            std::string t = "winnable in " + std::to_string(s.moves.size()) + " moves:";
            for (const Move& m : s.moves) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " (%d, %d)->(%g, %g)", m.Press.x, m.Press.y, m.Release.x, m.Release.y);
                t += buf;
            }
            return t;
        }
        case Solution::NotWinnable: return "not winnable: " + s.reason;
        case Solution::Undecided: return s.reason;
    }
    return "?";
}

}  // namespace levels
