#pragma once
// The play controller of a level scene: one per level, reached by the board's pieces through
// Instance. It works out the level's scale and cells, places the board under the screen centre,
// fills the level's cell table (BoardCells, which it is), and builds the board: one
// block per occupied cell, pairs as the shape's From and To prescribe, an item kind, bar slot,
// colour and link per pair. Then it runs the play: the finger picks and drags blocks, merged
// pairs are removed with their effect, and a cleared board reports victory to the game service.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "gameplay/BoardCells.h"
#include "gameplay/GridPosition.h"
#include "gameplay/LevelData.h"
#include "gameplay/ShapeGrid.h"

class BarItem;
class Block;
class BlockBase;
class GameConfig;
class LevelGrid;
struct BlockData;

class GameSequence : public engine::ComponentT<GameSequence>, public BoardCells {
public:
    // The controller of the loaded level, set when it is created.
    static inline engine::Ref<GameSequence> Instance;

    // Raised for every merged pair with its main block.
    engine::Event<Block*> OnMerge;
    // Raised when the finger picks a block up: the start of one move of the player.
    engine::Event<BlockBase*> OnDragStart;
    // The fewest moves the level is known to be won in (0: not known), from its level file.
    int Par = 0;

    // Editor values: the level scene's builder sets them before the controller is created.
    engine::Ref<engine::SceneObject> _gridParent;
    engine::Ref<LevelGrid> _grid;
    engine::Ref<engine::SceneObject> _victoryObjects;

    // Where pairs get their slot of the collected-items bar. The game screen owns the bar and
    // answers here; with no answer a pair gets no slot.
    static inline std::function<BarItem*(const std::string& icon)> CreateBarItem;

    // ---- the grid ----
    // The scale rule on GameConfig's two reference points, for a shape not yet on a board.
    static float ScaleFactorOf(const ShapeGrid& grid);
    // What a cell value stands for among GameConfig's grid objects, for checking level files.
    static CellKind KindOfCellValue(int32_t value);
    std::vector<GridPosition> GetGridPositions(const ShapeGrid& grid) const;
    // Also moves _gridParent under the screen centre, on the plane z = 0.
    std::vector<engine::Vec3> GetWorldPositions(const std::vector<GridPosition>& positions, float scaleFactor);
    // Where a released block comes to rest: the nearest free cell it can reach in a straight
    // line, that no other block overlaps and that keeps it within its link of its partner.
    bool GetNearSwapPosition(const Block& block, GridPosition& gridPosition) const;

    // ---- the set-up ----
    // A board of more cells than this is built over frames, this many cells a frame: first its
    // blocks, then their pairs (items, links, bar slots), so that no frame of a big level's load
    // stalls. Every shipped board fits in one frame and is built whole on one frame.
    static constexpr size_t BUILD_CELLS_PER_FRAME = 256;
    // The whole board at once (tools and tests build it by hand with this).
    void InitGame();
    // The level's board is still to be built over frames: the transition keeps the level covered
    // until it stands whole, and its pairs wake together once it does.
    static bool BoardPending();
    std::vector<engine::Ref<BlockBase>> SpawnBlocks(const std::vector<GridPosition>& gridPositions,
                                                    const std::vector<engine::Vec3>& worldPositions,
                                                    const ShapeGrid& grid);
    void InitBlocks(const std::vector<engine::Ref<BlockBase>>& blocks, const std::vector<GridPosition>& gridPositions,
                    const ShapeGrid& grid);
    // The template for a cell, or null for an empty cell or a value without a template.
    const BlockBase* GetBlockPrefab(GridPosition position, const ShapeGrid& grid) const;
    // The next item kind, in a cycle; null when there are no kinds.
    const BlockData* GetUnusedBlockData();
    // The next colour, in a cycle; null when there are no materials.
    engine::MaterialPtr GetBlockNextMaterial();
    void CreateLink(Block& fBlock, Block& sBlock);

    // ---- the play ----
    // The input loop: waits for a press, picks the block under the pointer and drags it once per
    // physics step while the finger stays down. Runs for the life of the controller.
    engine::Routine GameFlow();
    // Handles the main blocks' merge reports (first is the main block): hides the pair, launches
    // its item, counts the merge and, at the last pair, starts the victory routine.
    void OnMergeBlocks(Block* first, Block* second);
    // The removal effect, scaled to the board. A position of (0, 0, 0) means the block's own place.
    void SpawnDestroyParticles(const BlockBase& block, engine::Vec3 worldPosition);
    // Pops the blocks still standing one by one, then tells the game service the level is won.
    engine::Routine VictoryCoroutine();

    static const ::GameConfig& GameConfig();

    // Read access to what the set-up built.
    // The board stands whole: every block, pair, link and bar slot of the level is made.
    bool BoardBuilt() const { return _gameInited; }
    const std::vector<engine::Ref<BlockBase>>& Blocks() const { return _blocks; }
    int LinksCount() const { return _linksCount; }
    int MergesCount() const { return _mergesCount; }
    // Presses that picked a block up so far: the level's move count.
    int MovesCount() const { return _movesCount; }
    int CurrentItemId() const { return _currentItemId; }
    int CurrentBlockMaterial() const { return _currentBlockMaterial; }

    void RemapRefs(engine::RefRemapper& r) override;
    ~GameSequence() override { ResignActive(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Two frames after creation: the victory handler, then the board.
    engine::Routine StartSequence();
    // The board's build in steps: the cells and the lookups, blocks [from, to) spawned, pairs
    // of cells [from, to) set up, then the colours and the input loop.
    void BeginBuild();
    // The block of one cell, made in place at its scale; null (and named) for a cell without a
    // template.
    BlockBase* SpawnCell(GridPosition cell, engine::Vec3 worldPosition, const ShapeGrid& grid);
    // The first From entry of each cell, and the block index of each of the first `blocks` cells.
    static void IndexCells(const ShapeGrid& grid, const std::vector<GridPosition>& gridPositions, size_t blocks,
                           GridMap<size_t>& fromIndex, GridMap<size_t>& cellIndex);
    void InitCell(const std::vector<engine::Ref<BlockBase>>& blocks, const std::vector<GridPosition>& gridPositions,
                  size_t i, const ShapeGrid& grid, const GridMap<size_t>& fromIndex, const GridMap<size_t>& cellIndex);
    // Each pair without a colour gets the next one, in the order of the blocks.
    void ColorPairs();
    void SpawnStep(size_t from, size_t to);
    void PairStep(size_t from, size_t to);
    void FinishBuild();
    size_t CellCount() const;
    // Shows _victoryObjects once, then lets go of the event.
    void OnGameVictory();

    std::vector<engine::Ref<BlockBase>> _blocks;
    int _currentBlockMaterial = 0;
    int _currentItemId = 0;
    int _linksCount = 0;
    int _mergesCount = 0;
    int _movesCount = 0;
    bool _pressCounted = false;
    bool _gameInited = false;
    bool _victoryHandlerSubscribed = false;
    // The lookups of the pairs' set-up, kept between its steps: the first From entry of each
    // cell, and each cell's block index.
    GridMap<size_t> _fromIndex;
    GridMap<size_t> _blockIndex;
    bool _enableBar = false;
};
