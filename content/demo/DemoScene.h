#pragma once
// A board laid out the way a level looks, to see the board's meshes as a player would before
// the level scenes exist: pairs of every colour joined by their links, items on the blocks, the
// three special kinds, cell markers under every cell, one pair pulling at its link, merge bursts
// and the victory confetti in turn. `tether --demo` opens it.
#include "engine/core/Scene.h"

namespace content::demo {

void BuildDemoScene(engine::Scene& scene);

// Makes the demo the only scene of the build (forgetting any other build and its hooks) and
// loads it.
void Boot();

}  // namespace content::demo
