// Every SDL2 and SDL2_mixer function the engine calls, defined here as a forwarder to the library
// opened at run time (see SdlLibraries.h): the program links no SDL library, so it loads none at
// launch. Each forwarder looks its function up once, on its first call.
//
// A function the engine starts to use is added to the list below; the link fails until it is.
#ifndef __EMSCRIPTEN__

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/sdl/internal/SdlLoader.h"

// Defines one forwarder under the library's own C name, so engine code calls it like the real
// function. decltype(&name) takes the pointer type from the SDL header's declaration, which the
// listed return type and parameters must match. params and args each come with their own
// parentheses, which keep their commas inside one macro argument and let "fn args" expand to a
// call: SDL_GL_SetSwapInterval ends in "return fn (interval);". That return is also valid for void
// functions. The local static makes concurrent first calls wait for a single lookup, and Resolve
// aborts rather than return null, so fn needs no check.
#define TETHER_FORWARD(lib, ret, name, params, args)                                                   \
    extern "C" ret SDLCALL name params {                                                               \
        static const auto fn = reinterpret_cast<decltype(&name)>(engine::sdl::Resolve(engine::sdl::Which::lib, #name)); \
        return fn args;                                                                                \
    }

// Start-up, errors, hints, memory.
TETHER_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
TETHER_FORWARD(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
TETHER_FORWARD(Sdl, const char*, SDL_GetError, (void), ())
TETHER_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
TETHER_FORWARD(Sdl, SDL_bool, SDL_GetHintBoolean, (const char* name, SDL_bool fallback), (name, fallback))
TETHER_FORWARD(Sdl, void, SDL_TLSCleanup, (void), ())
TETHER_FORWARD(Sdl, void*, SDL_calloc, (size_t count, size_t size), (count, size))
TETHER_FORWARD(Sdl, void, SDL_free, (void* mem), (mem))
TETHER_FORWARD(Sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))

// Video, displays and windows.
TETHER_FORWARD(Sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
TETHER_FORWARD(Sdl, int, SDL_GetDisplayBounds, (int display, SDL_Rect* rect), (display, rect))
TETHER_FORWARD(Sdl, int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect* rect), (display, rect))
TETHER_FORWARD(Sdl, int, SDL_GetDisplayDPI, (int display, float* ddpi, float* hdpi, float* vdpi),
               (display, ddpi, hdpi, vdpi))
TETHER_FORWARD(Sdl, int, SDL_GetCurrentDisplayMode, (int display, SDL_DisplayMode* mode), (display, mode))
TETHER_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags))
TETHER_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
TETHER_FORWARD(Sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
TETHER_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
TETHER_FORWARD(Sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
TETHER_FORWARD(Sdl, void, SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h))
TETHER_FORWARD(Sdl, void, SDL_SetWindowMaximumSize, (SDL_Window * window, int w, int h), (window, w, h))
TETHER_FORWARD(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
TETHER_FORWARD(Sdl, void, SDL_MinimizeWindow, (SDL_Window * window), (window))
TETHER_FORWARD(Sdl, void, SDL_RestoreWindow, (SDL_Window * window), (window))

// OpenGL contexts.
TETHER_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
TETHER_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
TETHER_FORWARD(Sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
TETHER_FORWARD(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
TETHER_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
TETHER_FORWARD(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
TETHER_FORWARD(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))

// Events and input.
TETHER_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
TETHER_FORWARD(Sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
TETHER_FORWARD(Sdl, Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))

// Audio.
TETHER_FORWARD(Sdl, const char*, SDL_GetCurrentAudioDriver, (void), ())

// SDL2_mixer.
TETHER_FORWARD(Mixer, int, Mix_Init, (int flags), (flags))
TETHER_FORWARD(Mixer, void, Mix_Quit, (void), ())
TETHER_FORWARD(Mixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunkSize),
               (frequency, format, channels, chunkSize))
TETHER_FORWARD(Mixer, void, Mix_CloseAudio, (void), ())
TETHER_FORWARD(Mixer, int, Mix_AllocateChannels, (int count), (count))
TETHER_FORWARD(Mixer, Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * source, int freeSource), (source, freeSource))
TETHER_FORWARD(Mixer, Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 length), (mem, length))
TETHER_FORWARD(Mixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
TETHER_FORWARD(Mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
TETHER_FORWARD(Mixer, int, Mix_HaltChannel, (int channel), (channel))
TETHER_FORWARD(Mixer, int, Mix_Volume, (int channel, int volume), (channel, volume))
TETHER_FORWARD(Mixer, void, Mix_SetPostMix, (void(SDLCALL * mix)(void* data, Uint8* stream, int length), void* data),
               (mix, data))
TETHER_FORWARD(Mixer, void, Mix_ChannelFinished, (void(SDLCALL * finished)(int channel)), (finished))

#endif  // __EMSCRIPTEN__
