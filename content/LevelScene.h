#pragma once
// The level scenes of the build. content/levels/levels.json lists the level files in order:
//
//     {"Levels": ["Level01.json", "Level02.json", ...]}
//
// the file at position k becomes the level scene of build index k + 4. Each level scene holds a
// camera, the grid parent, the level's LevelGrid and its play controller GameSequence.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace content {

// Where the level files and their list are: content/levels of the source tree unless set.
std::filesystem::path LevelsFolder();
void SetLevelsFolder(std::filesystem::path folder);

// One build entry per listed level file, in list order. A list that cannot be read gives no
// entries, with an error naming the file and the member at fault.
std::vector<engine::BuildEntry> LevelBuildEntries();

// Fills a level scene from a level file, which is read and checked before anything is built:
// a file that is missing, malformed or inconsistent leaves the scene with its camera only, and
// logs an error naming the file and the cell. Returns whether the board was built.
bool BuildLevelScene(const std::filesystem::path& file);

}  // namespace content
