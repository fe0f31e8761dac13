// A sound file as the game probes it before playing (format, channels, length): any bytes are
// either a clip with sane numbers or refused with a reason.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tether-fuzz-sound-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int frequency = 0, channels = 0;
    double length = 0;
    std::string error;
    if (engine::AudioClip::Probe(file, frequency, channels, length, error)) {
        if (frequency <= 0 || channels <= 0 || !std::isfinite(length) || length < 0) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
