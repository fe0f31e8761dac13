/*
 * Saves a list of pictures as one binary file and loads it back. The bytes run: magic, stamp,
 * picture count, then for each picture its name length, name, four border values, width, height
 * and pixels, and last a checksum of all before it. WriteArtCache appends these and ReadArtCache
 * walks them through Reader in the same order, so a change to one needs the same change in the
 * other.
 */
#include "content/ui/ArtCache.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/io/File.h"
#include "platform/data/DataFolder.h"

namespace content::ui {

namespace {

constexpr char kMagic[8] = {'T', 'T', 'H', 'R', 'A', 'R', 'T', '1'};
constexpr int kMaxSide = 4096;

// FNV-1a over 8-byte words (then the odd bytes): a megabyte of pixels is checked in a fraction of
// a millisecond, and any changed, missing or added byte still changes the sum.
uint64_t Checksum(const char* data, size_t n) {
    // The length goes into the starting value as well. For 27 bytes the first loop takes three
    // words and the second the last three bytes.
    uint64_t h = 1469598103934665603ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, sizeof w);
        h = (h ^ w) * 1099511628211ull;
        // Multiplication carries a difference only towards the higher bits; this brings it back
        // down into the lower ones.
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return h;
}

template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads forward through the file's bytes; every read checks that the bytes are there.
struct Reader {
    // Held by reference: the string must outlive the reader and stay unchanged while pointers from
    // Take are in use.
    const std::string& bytes;
    size_t at = 0;
    template <class T>
    bool Get(T& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
    bool Take(size_t n, const char*& p) {
        // at never passes the size, so this subtraction cannot wrap, whereas at + n could for a
        // huge n.
        if (bytes.size() - at < n) return false;
        p = bytes.data() + at;
        at += n;
        return true;
    }
};

}  // namespace

uint64_t ProgramStamp() {
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return 0;
    const uint64_t parts[3] = {static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_mtim.tv_sec),
                               static_cast<uint64_t>(st.st_mtim.tv_nsec)};
    const uint64_t stamp = Checksum(reinterpret_cast<const char*>(parts), sizeof parts);
    // 0 is kept for a failed stat, so a checksum of 0 becomes 1.
    return stamp ? stamp : 1;
}

bool ReadArtCache(const std::filesystem::path& file, uint64_t stamp, const std::vector<std::string>& names,
                  std::vector<ArtPicture>& out, std::string& error) {
    error.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    std::string bytes;
    if (!engine::ReadFile(file, engine::FilePurpose::Image, bytes, error)) return false;
    const std::string where = file.string() + ": ";
    // At least 24 bytes (magic, stamp, checksum) must be there before the checksum is read off the
    // end, or the subtraction below would wrap.
    if (bytes.size() < sizeof kMagic + 2 * sizeof(uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = where + "not a picture cache";
        return false;
    }
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    if (sum != Checksum(bytes.data(), bytes.size() - sizeof sum)) {
        error = where + "checksum does not match (the file is damaged)";
        return false;
    }
    bytes.resize(bytes.size() - sizeof sum);
    Reader r{bytes, sizeof kMagic};
    uint64_t written = 0;
    uint32_t count = 0;
    if (!r.Get(written) || !r.Get(count)) {
        error = where + "cut short";
        return false;
    }
    // Written by another build of the game: its pictures may differ from this one's.
    if (written != stamp) {
        error = where + "made by another build of the game";
        return false;
    }
    if (count != names.size()) {
        error = where + "holds " + std::to_string(count) + " pictures, expected " + std::to_string(names.size());
        return false;
    }
    // count equals names.size() by now, so a wrong number in the file cannot cause a huge
    // allocation.
    std::vector<ArtPicture> pictures(count);
    for (uint32_t i = 0; i < count; ++i) {
        ArtPicture& p = pictures[i];
        uint32_t nameLength = 0, w = 0, h = 0;
        const char* text = nullptr;
        if (!r.Get(nameLength) || !r.Take(nameLength, text)) {
            error = where + "cut short in picture " + std::to_string(i);
            return false;
        }
        p.name.assign(text, nameLength);
        if (p.name != names[i]) {
            error = where + "picture " + std::to_string(i) + " is \"" + p.name + "\", expected \"" + names[i] + "\"";
            return false;
        }
        const char* pixels = nullptr;
        // The sides are bounded before they are multiplied. The largest picture, 4096 by 4096,
        // takes 67,108,864 bytes.
        if (!r.Get(p.border.left) || !r.Get(p.border.right) || !r.Get(p.border.top) || !r.Get(p.border.bottom) ||
            !r.Get(w) || !r.Get(h) || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide ||
            !r.Take(static_cast<size_t>(w) * h * 4, pixels)) {
            error = where + "picture \"" + p.name + "\" has no sound size or is cut short";
            return false;
        }
        p.image.width = static_cast<int>(w);
        p.image.height = static_cast<int>(h);
        p.image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    }
    if (r.at != bytes.size()) {
        error = where + "has bytes past its last picture";
        return false;
    }
    // Reached only when every check has passed; until then out stays as the caller left it.
    out = std::move(pictures);
    return true;
}

bool WriteArtCache(const std::filesystem::path& file, uint64_t stamp, const std::vector<ArtPicture>& pictures,
                   std::string& error) {
    std::string bytes(kMagic, sizeof kMagic);
    Put(bytes, stamp);
    Put(bytes, static_cast<uint32_t>(pictures.size()));
    for (const ArtPicture& p : pictures) {
        Put(bytes, static_cast<uint32_t>(p.name.size()));
        bytes += p.name;
        Put(bytes, p.border.left);
        Put(bytes, p.border.right);
        Put(bytes, p.border.top);
        Put(bytes, p.border.bottom);
        Put(bytes, static_cast<uint32_t>(p.image.width));
        Put(bytes, static_cast<uint32_t>(p.image.height));
        // The reader takes width * height * 4 bytes here, so rgba must hold exactly that many or
        // the reader loses its place.
        bytes.append(reinterpret_cast<const char*>(p.image.rgba.data()), p.image.rgba.size());
    }
    // The sum is worked out before Put appends it, so it covers the magic and all that follows but
    // not itself.
    Put(bytes, Checksum(bytes.data(), bytes.size()));
    return platform::WriteFileAtomic(file, bytes, error);
}

}  // namespace content::ui
