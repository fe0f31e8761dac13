#include "engine/sdl/SdlLibraries.h"

#include "engine/sdl/internal/SdlLoader.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine::sdl {

namespace {

#ifndef __EMSCRIPTEN__
// The sonames of Debian's runtime packages: what the development links would have named.
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";

struct Library {
    const char* defaultFile;
    std::string file;  // a test's replacement, else empty
    void* handle = nullptr;
    std::string error;  // why the last open failed
};

std::mutex g_mutex;
Library g_libraries[] = {{kSdlFile, {}, nullptr, {}}, {kMixerFile, {}, nullptr, {}}};

Library& Of(Which which) { return g_libraries[static_cast<int>(which)]; }

// Opens the library under the lock; a failed open is tried again next time (a test may have put
// the right file back).
bool OpenLocked(Library& lib) {
    if (lib.handle) return true;
    const std::string file = lib.file.empty() ? lib.defaultFile : lib.file;
    // Global: SDL2_mixer's own reference to SDL2 must find this very copy.
    lib.handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (lib.handle) return true;
    const char* why = ::dlerror();
    lib.error = "cannot load " + file + " (" + (why ? why : "no reason given") + ")";
    return false;
}
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
bool LoadSdl(std::string& error) {
    std::lock_guard lock(g_mutex);
    if (OpenLocked(Of(Which::Sdl))) return true;
    error = Of(Which::Sdl).error;
    return false;
}

bool LoadMixer(std::string& error) {
    std::lock_guard lock(g_mutex);
    if (!OpenLocked(Of(Which::Sdl))) {
        error = Of(Which::Sdl).error;
        return false;
    }
    if (OpenLocked(Of(Which::Mixer))) return true;
    error = Of(Which::Mixer).error;
    return false;
}

bool MixerLoaded() {
    std::lock_guard lock(g_mutex);
    return Of(Which::Mixer).handle != nullptr;
}

void SetMixerLibraryForTesting(const std::string& file) {
    std::lock_guard lock(g_mutex);
    Of(Which::Mixer).file = file;
}

void* Resolve(Which which, const char* name) {
    void* fn = nullptr;
    std::string error;
    {
        std::lock_guard lock(g_mutex);
        Library& lib = Of(which);
        // A test program may call SDL itself before the engine has opened it.
        if (OpenLocked(lib)) {
            fn = ::dlsym(lib.handle, name);
            if (!fn) error = std::string(lib.file.empty() ? lib.defaultFile : lib.file) + " has no " + name;
        } else {
            error = lib.error;
        }
    }
    if (fn) return fn;
    // Only reached by a call made without checking LoadSdl/LoadMixer first: a programming error,
    // and there is no function to return.
    std::fprintf(stderr, "tether: %s called, but %s\n", name, error.c_str());
    std::abort();
}
#else
bool LoadSdl(std::string&) { return true; }
bool LoadMixer(std::string&) { return true; }
bool MixerLoaded() { return true; }
void SetMixerLibraryForTesting(const std::string&) {}
#endif

}  // namespace engine::sdl
