// A language's texts, read from a file as the game does: any bytes are loaded or refused with a
// reason naming the file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/resources/Resources.h"
#include "lib/Localisation/LocalisationAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() / ("tether-fuzz-language-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::SetResourceRoot(dir);
        return dir;
    }();
    std::ofstream(root / "Language.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Tarvo::Localisation::DataAsset asset;
    std::string error, warning;
    const auto result = Tarvo::Localisation::LoadDataAsset("Language", asset, error, warning);
    if (result == Tarvo::Localisation::LoadResult::Broken && error.empty()) std::abort();
    if (result == Tarvo::Localisation::LoadResult::Missing) std::abort();  // the file is there
    return 0;
}
