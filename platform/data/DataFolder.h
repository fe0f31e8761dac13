#pragma once
// The persistent data folder (saved progress, the SDK's files) and the whole-file operations the
// game needs on it.
//
// Writes are atomic: the text goes to a temporary file in the same folder, which is flushed to
// the disk and renamed over the target, and the folder itself is synced. A crash or power cut in
// the middle leaves either the old file or the new one, never a mixture.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// $XDG_DATA_HOME/tether, else $HOME/.local/share/tether, else "tether-data" in the working folder.
std::filesystem::path DefaultDataFolder();

// The folder in use: DefaultDataFolder() until SetDataFolder chooses another.
std::filesystem::path DataFolder();
void SetDataFolder(std::filesystem::path folder);

// One game at a time writes a data folder. The first takes an advisory lock on "tether.lock" in
// it, held until the process ends (the system lets go of it when the process dies, however it
// dies); a second finds it taken, is told so and plays on without saving.
enum class FolderLock {
    Held,         // this process holds the lock
    HeldElsewhere,  // another process does: saves are off for this run
    Unavailable,  // no lock could be made (a read-only folder, say): saves go ahead as before
};
// Locks DataFolder(), creating it when missing; `message` says what happened unless Held.
FolderLock LockDataFolder(std::string& message);
// False once LockDataFolder found the folder held elsewhere.
bool SavesAllowed();

// Files are read, and appended to, through engine/io/File.h.

// Replaces the file at `path` with `text` atomically, creating the folder when missing. False
// with `error` naming the path and the cause; the old file is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string& error);

// Renames the file at `path` to "<path>.bad", or "<path>.bad.1", "<path>.bad.2", … when earlier
// ones exist, so that no earlier copy is lost. `movedTo` receives the new path.
bool MoveAside(const std::filesystem::path& path, std::filesystem::path& movedTo, std::string& error);

}  // namespace platform
