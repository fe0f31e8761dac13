/*
 * Answers lookups by cell through two maps filled together in SetCells, one for the free flag and
 * one for the index into the world positions. Cells outside the table are never free, and marking
 * them does nothing.
 */
#include "gameplay/BoardCells.h"

#include <utility>

bool BoardCells::IsFreePosition(GridPosition gridPosition) const {
    const bool* free = _swapPositions.Find(gridPosition);
    return free && *free;
}

void BoardCells::SetPositionIsFree(GridPosition gridPosition) {
    if (bool* free = _swapPositions.Find(gridPosition)) *free = true;
}

void BoardCells::SetPositionIsBusy(GridPosition gridPosition) {
    if (bool* free = _swapPositions.Find(gridPosition)) *free = false;
}

bool BoardCells::GetWorldPosition(GridPosition gridPosition, engine::Vec3& worldPosition) const {
    worldPosition = {0, 0, 0};
    const size_t* index = _cellIndex.Find(gridPosition);
    // World positions are set separately and may be fewer than the cells; a failed lookup leaves
    // the origin in worldPosition.
    if (!index || *index >= _worldPositions.size()) return false;
    worldPosition = _worldPositions[*index];
    return true;
}

void BoardCells::SetCells(std::vector<GridPosition> gridPositions) {
    _gridPositions = std::move(gridPositions);
    _swapPositions.Reserve(_gridPositions.size());
    _cellIndex.Reserve(_gridPositions.size());
    for (size_t i = 0; i < _gridPositions.size(); ++i) {
        _swapPositions.TryAdd(_gridPositions[i], false);
        _cellIndex.TryAdd(_gridPositions[i], i);
    }
}
