/*
 * Reads a file whole under a size cap, and appends to or replaces one, giving a failure back as
 * false with a text that holds the path and the cause. Reads and appends go through OpenRegular,
 * which checks that the descriptor it returns is a regular file and fills in its status; the
 * caller then owns the descriptor and must close it on every way out. Both kinds of write share
 * WriteAll and count a failed close as a failed write. A reader's output is assigned last, once
 * the whole file is in memory.
 */
#include "engine/io/File.h"

#include "engine/io/ErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr size_t KiB = 1024, MiB = 1024 * KiB;

// Called after S_ISREG has failed, so the last line covers the kinds that have no test here.
const char* TypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Picks the largest unit that divides `n` exactly, so the figure is never rounded: 262144 gives
// "256 KiB", 1572864 gives "1536 KiB" and 1500 stays "1500 bytes".
std::string Bytes(unsigned long long n) {
    if (n >= MiB && n % MiB == 0) return std::to_string(n / MiB) + " MiB";
    if (n >= KiB && n % KiB == 0) return std::to_string(n / KiB) + " KiB";
    return std::to_string(n) + " bytes";
}

// Opens without blocking and checks what was opened (not what a name pointed at a moment
// before), so a file swapped for a FIFO between the look and the open cannot hang the game.
int OpenRegular(const fs::path& path, int flags, mode_t mode, struct stat& st, std::string& cause) {
    // Some devices act on being opened: what is plainly no file is refused without opening it.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        cause = std::string("not a regular file (") + TypeName(st.st_mode) + ")";
        return -1;
    }
    // O_CLOEXEC keeps the descriptor out of programs the game starts, and O_NOCTTY keeps a
    // terminal opened here from becoming the controlling one.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) {
        // A FIFO opened for writing with no reader answers ENXIO: say what it is.
        struct stat named {};
        if (errno == ENXIO && ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
            cause = std::string("not a regular file (") + TypeName(named.st_mode) + ")";
        else
            cause = Cause(errno);
        return -1;
    }
    // The status is taken again from the descriptor, since the path may have named another file
    // during the first look. ReadFile takes the size from this second answer.
    if (::fstat(fd, &st) != 0) {
        cause = Cause(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        cause = std::string("not a regular file (") + TypeName(st.st_mode) + ")";
        ::close(fd);
        return -1;
    }
    // Regular files never block; clearing the flag keeps reads and writes plain.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}


}  // namespace

bool WriteAll(int fd, std::string_view text, int& err) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before a byte was taken: the same bytes are offered again.
            if (errno == EINTR) continue;
            // Copied at once, because the caller's close can overwrite errno before the message is
            // made.
            err = errno;
            return false;
        }
        // The system may take fewer bytes than offered: of 100 bytes with 60 taken, the next round
        // writes the last 40.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

size_t MaxFileBytes(FilePurpose purpose) {
    switch (purpose) {
        case FilePurpose::Record: return 4 * MiB;
        case FilePurpose::Level: return 1 * MiB;
        case FilePurpose::LevelList: return 256 * KiB;
        case FilePurpose::Hints: return 256 * KiB;
        case FilePurpose::Script: return 16 * MiB;
        case FilePurpose::Save: return 4 * MiB;
        case FilePurpose::RemoteConfig: return 32 * MiB;
        case FilePurpose::Font: return 64 * MiB;
        case FilePurpose::Sound: return 32 * MiB;
        case FilePurpose::Language: return 4 * MiB;
        case FilePurpose::Image: return 32 * MiB;
    }
    // Reached by a value outside the enum; the switch has no default, so a compiler can warn about
    // a purpose without a cap.
    return 1 * MiB;
}

const char* FilePurposeName(FilePurpose purpose) {
    switch (purpose) {
        case FilePurpose::Record: return "record";
        case FilePurpose::Level: return "level";
        case FilePurpose::LevelList: return "level list";
        case FilePurpose::Hints: return "hints file";
        case FilePurpose::Script: return "input script";
        case FilePurpose::Save: return "saved progress";
        case FilePurpose::RemoteConfig: return "remote configuration";
        case FilePurpose::Font: return "font";
        case FilePurpose::Sound: return "sound";
        case FilePurpose::Language: return "language file";
        case FilePurpose::Image: return "image";
    }
    return "file";
}

// Checks the size twice, first as the system reports it and then as the bytes arrive, and closes
// the descriptor before each return that follows a successful open.
bool ReadFile(const fs::path& path, FilePurpose purpose, std::string& out, std::string& error) {
    const size_t cap = MaxFileBytes(purpose);
    const std::string what = std::string("cannot read the ") + FilePurposeName(purpose) + " " + Quoted(path) + ": ";
    struct stat st {};
    std::string cause;
    const int fd = OpenRegular(path, O_RDONLY, 0, st, cause);
    if (fd < 0) {
        error = what + cause;
        return false;
    }
    // A file of exactly the cap passes; one byte more is refused before anything is read.
    if (static_cast<unsigned long long>(st.st_size) > cap) {
        ::close(fd);
        error = what + "it holds " + Bytes(static_cast<unsigned long long>(st.st_size)) + ", more than the " +
                Bytes(cap) + " a " + FilePurposeName(purpose) + " may have";
        return false;
    }
    std::string text;
    try {
        // Inside the try because reserving can throw as well as appending; the catch then closes
        // the descriptor.
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                // The message is made before the close, which could change errno.
                error = what + Cause(errno);
                ::close(fd);
                return false;
            }
            // Zero is the end of the file. An empty file gets here on the first round and succeeds
            // with an empty text.
            if (n == 0) break;
            // A file growing while it is read (or one whose size the system does not know)
            // stops at the cap all the same.
            if (text.size() + static_cast<size_t>(n) > cap) {
                error = what + "it grew past the " + Bytes(cap) + " a " + FilePurposeName(purpose) + " may have";
                ::close(fd);
                return false;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        error = what + "out of memory";
        return false;
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

bool AppendToFile(const fs::path& path, std::string_view text, std::string& error) {
    std::error_code ec;
    // A bare file name has no parent folder, so there is nothing to create.
    if (!path.parent_path().empty()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder " + Quoted(path.parent_path()) + ": " + ec.message();
            return false;
        }
    }
    struct stat st {};
    std::string cause;
    // O_APPEND moves to the current end of the file at each write, so text added by another
    // process in the meantime is not overwritten.
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND, 0644, st, cause);
    if (fd < 0) {
        error = "cannot append to " + Quoted(path) + ": " + cause;
        return false;
    }
    int err = 0;
    bool ok = WriteAll(fd, text, err);
    // Some file systems report a failed write only at the close. The close comes first in the test
    // so that it runs after a failed write too, while `ok` keeps that earlier cause from being
    // replaced.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) error = "cannot append to " + Quoted(path) + ": " + Cause(err);
    return ok;
}

bool WriteToFile(const fs::path& path, std::string_view bytes, std::string& error) {
    // O_TRUNC empties an existing file at the open, so the old contents are gone before WriteAll
    // begins.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot write " + Quoted(path) + ": " + Cause(errno);
        return false;
    }
    int err = 0;
    bool ok = WriteAll(fd, bytes, err);
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) error = "cannot write " + Quoted(path) + ": " + Cause(err);
    return ok;
}

}  // namespace engine
