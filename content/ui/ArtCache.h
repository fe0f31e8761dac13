#pragma once
// The interface's pictures as drawn, kept on disk in the data folder's cache so that a start-up
// reads them instead of painting them again (painting them takes most of a start-up).
//
// The file belongs to the program that wrote it: it carries the program's own stamp (the size
// and modification time of its executable), so a rebuilt game draws its pictures afresh once, and
// a checksum over everything, so a file cut short or changed on disk is refused and rewritten. A
// file that does not hold exactly the pictures asked for is refused too.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/UiTexture.h"
#include "engine/ui/UiTypes.h"

namespace content::ui {

struct ArtPicture {
    std::string name;
    engine::UiImage image;
    engine::UiPadding border;
};

// The stamp of the running program, 0 where it cannot be told (then nothing is cached).
uint64_t ProgramStamp();

// Reads the pictures named `names`, in that order. False when there is no usable file: `error`
// then says why and names the file, or stays empty when there simply is none yet.
bool ReadArtCache(const std::filesystem::path& file, uint64_t stamp, const std::vector<std::string>& names,
                  std::vector<ArtPicture>& out, std::string& error);
// Replaces the file with `pictures` atomically. False with `error` naming the file.
bool WriteArtCache(const std::filesystem::path& file, uint64_t stamp, const std::vector<ArtPicture>& pictures,
                   std::string& error);

}  // namespace content::ui
