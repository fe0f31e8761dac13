#pragma once
// SDL2 and SDL2_mixer are opened when they are first needed, not at launch. Linked the usual
// way they bring some eighty shared libraries into every process (X11, Wayland, PulseAudio, the
// mixer's codecs), and loading those was most of a headless run's start-up, which never opens a
// window or a sound device. The window driver opens SDL2 before its first SDL call, the sound
// device opens SDL2_mixer; each says why when it cannot.
//
// The engine's SDL calls are written as usual: SdlCalls.cpp defines each SDL function the engine
// uses as a forwarder to the opened library. In the browser build SDL is linked in and these
// loads always succeed.
#include <string>

namespace engine::sdl {

// Opens SDL2 (once; later calls answer at once). False, with `error` naming the library and the
// loader's reason, when it cannot be opened.
bool LoadSdl(std::string& error);

// Opens SDL2_mixer (and SDL2 with it). False, with `error` naming the library and the reason.
bool LoadMixer(std::string& error);

// True once SDL2_mixer is open: a run that never opened a sound device has not loaded it.
bool MixerLoaded();

// The file LoadMixer opens, for tests of a missing or broken library; "" goes back to the
// system's. Only before the first successful load.
void SetMixerLibraryForTesting(const std::string& file);

}  // namespace engine::sdl
