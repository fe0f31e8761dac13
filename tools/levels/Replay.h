#pragma once
// Levels played through the real game, in this process: the level scene built from its file by
// the game's own scene builder with the shipped configuration and templates, the real input
// service reading scripted touches, the real physics and frame loop at a fixed frame time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Script.h"
#include "tools/levels/Model.h"

namespace levels {

struct ReplaySettings {
    int width = 720, height = 1280;  // the screen, in pixels
    uint32_t seed = 1;
    int dragFrames = 12;   // frames from the press to the release point
    int holdFrames = 4;    // frames held at the release point before lifting
    int settleFrames = 90; // frames after a lift before the next press
    int tailFrames = 240;  // frames after the last lift for the last merges
};

struct ReplayResult {
    bool built = false;  // the level scene built a board
    bool won = false;
    int merges = 0, pairs = 0;
    int frames = 0;       // frames run
    int readyFrame = 0;   // the first frame of the timeline (the board is set up and resting)
    std::string error;
    std::vector<engine::ScriptEvent> events;  // the touches played, frames from the run's first
};

// Chooses the next drag from the live board (for random play); false to stop.
using NextDrag = std::function<bool(int index, engine::Vec2& pressPixel, engine::Vec2& releasePixel)>;

// Plays the moves (cell units) on the level file and says whether the game was won.
ReplayResult Replay(const std::filesystem::path& levelFile, const std::vector<Move>& moves,
                    const ReplaySettings& settings = {});

// Plays `drags` random drags: each presses a block still on the board and lets go at a random
// point over the board's area (one cell beyond it on every side). `rng` seeds the choices.
ReplayResult RandomPlay(const std::filesystem::path& levelFile, int drags, uint32_t rng,
                        const ReplaySettings& settings = {});

// A `--script` timeline for the tether binary: the events shifted so that the first press
// comes at frame `firstFrame` of that run.
std::string ScriptJson(const std::vector<engine::ScriptEvent>& events, int shift);

}  // namespace levels
