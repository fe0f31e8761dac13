#pragma once
// The forwarders' side of the opened libraries. Engine-internal: SdlCalls.cpp only.
namespace engine::sdl {

enum class Which { Sdl, Mixer };

// The address of `name` in the library, opening it if needed. A library that cannot be opened
// or lacks the function ends the process with a message: the callers check LoadSdl/LoadMixer
// before their first call, so only a programming error gets here.
void* Resolve(Which which, const char* name);

}  // namespace engine::sdl
