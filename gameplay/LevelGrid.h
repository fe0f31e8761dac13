#pragma once
// Carries a level's shape in its scene; the play controller reads it when it builds the board.
#include "engine/core/Component.h"
#include "gameplay/ShapeGrid.h"

class LevelGrid : public engine::ComponentT<LevelGrid> {
public:
    ::ShapeGrid ShapeGrid;
};
