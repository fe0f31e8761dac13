#pragma once
// The one way the game reads a file whole or appends to one.
//
// Every read is bounded by what the file is for: a level, a save or a font far larger than any
// the game ships is refused before it is read, so a wrong file (a disk image, /dev/zero) can
// neither hang the game nor run it out of memory. Only regular files are read; the open never
// blocks (a FIFO is refused, not waited on), and every error names the file.
//
// This folder is the engine's one piece that the platform stand-ins use too: it depends on
// nothing. File (bounded reads, appends, checked writes), JsonDepth (the nesting guard run
// before any JSON text is parsed) and ErrorText (how file errors name a path and a cause).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// What a file is read for; each has its own size cap (MaxFileBytes). The README lists them.
enum class FilePurpose {
    Record,        // configuration assets and other small JSON records
    Level,         // one level's shape
    LevelList,     // the build's list of level files
    Hints,         // a level's tutorial hints
    Script,        // a scripted input timeline
    Save,          // saved progress
    RemoteConfig,  // the SDK's remote configuration
    Font,
    Sound,
    Language,      // localisation texts
    Image,
};

size_t MaxFileBytes(FilePurpose purpose);
// "level", "input script", …: the words an error uses for the purpose.
const char* FilePurposeName(FilePurpose purpose);

// Reads the whole file at `path`. False with `error` naming the path and the cause (missing,
// not a regular file, larger than the purpose allows, unreadable); `out` is then unchanged.
bool ReadFile(const std::filesystem::path& path, FilePurpose purpose, std::string& out, std::string& error);

// Appends `text` to the regular file at `path` in one write, creating it (and its folder) when
// missing. A FIFO, device or folder there is refused without blocking.
bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string& error);

// Writes `bytes` to `path`, replacing what was there, and checks every write and the close: a
// full disk is a failure, not a file cut short. Not atomic; saves use platform::WriteFileAtomic.
bool WriteToFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Writes all of `text` to an open descriptor, resuming after interruptions and short writes;
// false with `err` set to the failing errno.
bool WriteAll(int fd, std::string_view text, int& err);

}  // namespace engine
