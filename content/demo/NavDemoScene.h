#pragma once
// Bots walking a small floor with boxes on it, each from corner to corner, going round the boxes
// and round each other (every bot's footprint is cut out of the walkable ground), and logging
// each arrival. `tether --demo nav` opens it.
#include "engine/core/Scene.h"

namespace content::demo {

void BuildNavDemoScene(engine::Scene& scene);

// Makes the navigation demo the only scene of the build and loads it.
void BootNav();

}  // namespace content::demo
