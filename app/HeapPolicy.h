#pragma once
// How the program's heap keeps memory it has freed. A program-wide choice, so it is made here,
// once, at the top of main (the game's, and the render benchmark's, which times the same frames);
// the engine libraries never make it, as a library must not change how the whole program allocates.
namespace app {

// Call first thing in main, before any frame is drawn.
void KeepFreedHeapForNextFrame();

}  // namespace app
