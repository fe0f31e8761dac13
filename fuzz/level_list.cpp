// The build's level list, read from a file as the game does at start-up: any text gives a list
// of level scenes (perhaps none), and a bad entry keeps its place.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "content/LevelScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("tether-fuzz-list-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        content::SetLevelsFolder(dir);
        return dir;
    }();
    std::ofstream(folder / "levels.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto entries = content::LevelBuildEntries();
    for (const auto& entry : entries) (void)entry.name.size();
    return 0;
}
