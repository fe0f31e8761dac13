#pragma once
// One log line, at the end of a run of a set number of frames, of what the renderer holds in the
// driver's memory and what the interface keeps of its images on the CPU: the game's own side of
// the memory breakdown that scripts/memory prints.
namespace app {

void LogMemory();

}  // namespace app
