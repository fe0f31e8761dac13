#include "platform/data/DataFolder.h"

#include "engine/io/ErrorText.h"
#include "engine/io/File.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}

std::optional<fs::path>& Folder() {
    static std::optional<fs::path> folder;
    return folder;
}

using engine::Cause;
using engine::Quoted;

// The temporary name of one writer process: a killed writer leaves its file behind, and the next
// writer clears those of processes that no longer run.
std::string TempPrefix(const fs::path& target) { return target.filename().string() + ".tmp-"; }

void RemoveStaleTemps(const fs::path& target) {
    std::error_code ec;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = TempPrefix(target);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        char* stop = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &stop, 10);
        if (!stop || *stop || pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer still runs
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

bool SyncFolder(const fs::path& folder, int& err) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    const int rc = ::fsync(fd);
    err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename has happened all the same.
    return rc == 0 || err == EINVAL || err == ENOTSUP;
}

// In the browser the data folder lives on a file system kept in the page's storage (mounted by
// the page before the game starts, see web/tether-pre.js); each finished write is copied there
// at once so that a closed tab keeps it. The copy runs in the background: its failure (storage
// full or refused) is reported in the console and the game plays on with what it has.
void Persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (typeof Module.tetherPersist === 'function') Module.tetherPersist();
    });
#endif
}

}  // namespace

fs::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "tether";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "tether";
    return fs::path("tether-data");
}

fs::path DataFolder() {
    std::lock_guard lock(FolderMutex());
    if (!Folder()) Folder() = DefaultDataFolder();
    return *Folder();
}

void SetDataFolder(fs::path folder) {
    std::lock_guard lock(FolderMutex());
    Folder() = std::move(folder);
}

namespace {
std::atomic<bool> g_savesAllowed{true};
}  // namespace

FolderLock LockDataFolder(std::string& message) {
    static int held = -1;  // kept open for the life of the process: closing it would let go
    const fs::path folder = DataFolder();
    if (held >= 0) ::close(held);
    held = -1;
    g_savesAllowed = true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = folder / "tether.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        message = "cannot lock the data folder " + Quoted(folder) + " (" + Cause(errno) + "); saving as usual";
        return FolderLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            g_savesAllowed = false;
            message = "another Tether is playing with the data folder " + Quoted(folder) +
                      "; this one plays on without saving its progress";
            return FolderLock::HeldElsewhere;
        }
        message = "cannot lock the data folder " + Quoted(folder) + " (" + Cause(err) + "); saving as usual";
        return FolderLock::Unavailable;
    }
    held = fd;
    return FolderLock::Held;
}

bool SavesAllowed() { return g_savesAllowed; }

bool WriteFileAtomic(const fs::path& path, std::string_view text, std::string& error) {
    const fs::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot create the folder " + Quoted(folder) + ": " + ec.message();
            return false;
        }
    }
    RemoveStaleTemps(path);
    const fs::path temp = path.parent_path() / (TempPrefix(path) + std::to_string(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + Quoted(temp) + ": " + Cause(errno);
        return false;
    }
    int err = 0;
    bool ok = engine::WriteAll(fd, text, err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = "cannot write " + Quoted(path) + ": " + Cause(err) + "; the old file is kept";
        return false;
    }
    if (!SyncFolder(folder, err)) {
        // The new file is in place; only its survival of a power cut is in doubt.
        error = "wrote " + Quoted(path) + " but could not sync its folder: " + Cause(err);
        Persist();
        return false;
    }
    Persist();
    return true;
}

bool MoveAside(const fs::path& path, fs::path& movedTo, std::string& error) {
    std::error_code ec;
    fs::path target = path.string() + ".bad";
    for (int i = 1; fs::exists(target, ec) || ec; ++i) {
        if (ec || i > 1000) {
            error = "cannot find a free name to move " + Quoted(path) + " aside to";
            return false;
        }
        target = path.string() + ".bad." + std::to_string(i);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot move " + Quoted(path) + " aside to " + Quoted(target) + ": " + Cause(errno);
        return false;
    }
    int err = 0;
    SyncFolder(path.parent_path(), err);
    Persist();
    movedTo = target;
    return true;
}

}  // namespace platform
