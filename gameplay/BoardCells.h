#pragma once
// The table of a level's cells: where each cell stands in the world, which cells a released block
// may come to rest in, and the level's scale. The level controller fills it while it builds the
// board; the blocks read and mark it as they are picked up and put down. Blocks reach it through
// Active(), so they never need the controller itself.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/time/Time.h"
#include "gameplay/GridPosition.h"

class BoardCells {
public:
    // World size of one cell, and the scale of every block, link, item and effect of the level.
    float LevelScaleFactor = 0;

    // The cells of the level being played, or null before a level is set up.
    static BoardCells* Active() { return _active; }
    // The active level's scale factor; 1 with no level (a block on its own).
    static float ActiveScale() { return _active ? _active->LevelScaleFactor : 1.0f; }

    bool IsFreePosition(GridPosition gridPosition) const;
    void SetPositionIsFree(GridPosition gridPosition);
    void SetPositionIsBusy(GridPosition gridPosition);
    bool GetWorldPosition(GridPosition gridPosition, engine::Vec3& worldPosition) const;

    // The board is still being built over frames, or was finished over frames on this frame: its
    // pairs wait, and all wake together on the frame after it stands whole.
    bool Building() const { return _building || engine::Time::FrameCount() < _wakeFrame; }
    // The board goes up over frames behind the cover. Its pairs then wake many frames after they
    // were set up, and what they would do on that frame without anything to show for it (the
    // rope tied, the faces turned) is done as each share is set up instead, so that the frame
    // they all wake in costs little more than any other.
    bool BuiltOverFrames() const { return _overFrames; }

    // Read access to what the set-up built.
    const GridMap<bool>& SwapPositions() const { return _swapPositions; }
    const std::vector<GridPosition>& GridPositions() const { return _gridPositions; }
    const std::vector<engine::Vec3>& WorldPositions() const { return _worldPositions; }

protected:
    // Every cell starts busy: the blocks stand on them.
    void SetCells(std::vector<GridPosition> gridPositions);
    void SetWorldPositions(std::vector<engine::Vec3> worldPositions) { _worldPositions = std::move(worldPositions); }
    void SetBuilding(bool building) { _building = building; }
    void SetBuiltOverFrames(bool overFrames) { _overFrames = overFrames; }
    // A build over frames ends: the pairs of its earlier frames, resumed later in this frame,
    // must not wake before those of its last.
    void WakeNextFrame() { _wakeFrame = engine::Time::FrameCount() + 1; }
    // The owner makes its table the active one while its level lives.
    void MakeActive() { _active = this; }
    void ResignActive() {
        if (_active == this) _active = nullptr;
    }

private:
    static inline BoardCells* _active = nullptr;

    GridMap<bool> _swapPositions;
    std::vector<GridPosition> _gridPositions;
    std::vector<engine::Vec3> _worldPositions;
    // Cell -> index into _gridPositions, for the lookups of every released block.
    GridMap<size_t> _cellIndex;
    bool _building = false;
    bool _overFrames = false;
    int _wakeFrame = 0;
};
