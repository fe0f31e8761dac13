/*
 * Turns a sound name into a shared clip. The name becomes a path, the file is read into memory,
 * and its first four bytes choose the Ogg or the WAVE parser, which works out rate, channels and
 * length without decoding a sample. Loaded clips and names already warned about sit in two
 * process-wide tables that are emptied together. No lock guards those tables or the serial
 * counter, so loads must not overlap on different threads.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Holds successful loads only. A name that failed is looked up on disk again at the next Load, so
// a file added later is found without clearing anything.
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}
// Starts at 1, leaving 0 for a clip that has no serial yet. ClearCache does not reset it: a
// reloaded clip gets a new number and cannot be taken for the old one.
uint64_t g_nextSerial = 1;

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters: 44
// AC 00 00 gives 0xAC44, or 44100. The caller must have checked that four bytes are there.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t Le64(const unsigned char* p) { return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32; }

bool ReadAll(const fs::path& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::string text;
    if (!ReadFile(path, FilePurpose::Sound, text, error)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// Walks the chunks after the 12-byte RIFF header until it meets the samples. The format chunk has
// to come first, because the length is worked out from its block size and rate.
bool ProbeWav(const std::vector<unsigned char>& b, int& frequency, int& channels, double& length,
              std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    int blockAlign = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Le32(&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        const size_t available = b.size() - (at + 8);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (size < 16 || available < 16) break;
            const uint16_t format = Le16(body);
            channels = Le16(body + 2);
            frequency = static_cast<int>(Le32(body + 4));
            blockAlign = Le16(body + 12);
            const uint16_t bits = Le16(body + 14);
            // 1 is PCM, 3 is float and 0xFFFE the extensible form, whose actual sample type stands
            // later in the chunk and is not examined here.
            if (format != 1 && format != 3 && format != 0xFFFE) {
                error = "WAVE data is neither PCM nor float (format " + std::to_string(format) + ")";
                return false;
            }
            // Also keeps zero out of the two divisions that give the length below.
            if (channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000 || blockAlign == 0 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                error = "WAVE format chunk is out of range";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (!haveFormat) break;
            // A truncated file plays what it holds.
            const size_t bytes = std::min<size_t>(size, available);
            // Whole frames only, a partial last one being dropped: 88200 bytes in blocks of 4 are
            // 22050 frames, which at 44100 Hz last 0.5 s.
            length = static_cast<double>(bytes / static_cast<size_t>(blockAlign)) / frequency;
            return true;
        }
        // Counted in size_t: a chunk size near 4 GiB wraps a 32-bit sum to nothing, and the
        // loop would stand on the same chunk for ever.
        const size_t step = 8 + static_cast<size_t>(size) + (size & 1);
        // RIFF pads odd chunks to an even size, so a size of 5 steps 8 + 5 + 1 = 14 bytes. The
        // loop condition keeps `at` below the file size, so the subtraction cannot wrap.
        if (step > b.size() - at) break;
        at += step;
    }
    error = haveFormat ? "WAVE file has no data chunk" : "WAVE file has no format chunk";
    return false;
}

bool ProbeOgg(const std::vector<unsigned char>& b, int& frequency, int& channels, double& length,
              std::string& error) {
    // First page: the identification packet ("\x01vorbis", version, channels, rate).
    if (b.size() < 27 + 30) {
        error = "Ogg file is too short";
        return false;
    }
    // Byte 26 counts the entries of the segment table, one byte each, that starts at 27. With one
    // entry the packet begins at 28.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0) {
        error = "Ogg file does not carry Vorbis";
        return false;
    }
    channels = b[packet + 11];
    frequency = static_cast<int>(Le32(&b[packet + 12]));
    if (channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000) {
        error = "Vorbis header is out of range";
        return false;
    }
    // The last page's granule position is the stream's length in samples.
    static const unsigned char kCapture[4] = {'O', 'g', 'g', 'S'};
    // Searches for the last capture pattern, since earlier pages carry smaller positions. The 14
    // bytes asked for below reach the end of the 8-byte granule field at offset 6.
    auto last = std::find_end(b.begin(), b.end(), std::begin(kCapture), std::end(kCapture));
    const size_t at = static_cast<size_t>(last - b.begin());
    if (last == b.end() || at + 14 > b.size()) {
        error = "Ogg file has no pages";
        return false;
    }
    const uint64_t granule = Le64(&b[at + 6]);
    // All ones is Ogg's mark for a page on which no packet ends, so it is no position to measure
    // by.
    if (granule == 0 || granule == ~uint64_t(0)) {
        error = "Ogg file ends before its first sample";
        return false;
    }
    // A granule position of 132300 at 44100 Hz is 3 s.
    length = static_cast<double>(granule) / frequency;
    return true;
}

// ResourceRoot()/name with the extension given, through the resource layer's checks of the name.
bool ClipPath(const std::string& name, const char* extension, fs::path& path, std::string& error) {
    if (!ResourcePath(name, path, error)) return false;
    path.replace_extension(extension);
    return true;
}

}  // namespace

// Goes by content, not extension: a RIFF file named .ogg is still read as WAVE. On failure the
// outputs may already be partly written, so use them only after true.
bool AudioClip::Probe(const fs::path& path, int& frequency, int& channels, double& length, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!ReadAll(path, bytes, error)) return false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return ProbeOgg(bytes, frequency, channels, length, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return ProbeWav(bytes, frequency, channels, length, error);
    error = "neither Ogg Vorbis nor WAVE";
    return false;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The insert succeeds only for a name not yet in the set, which limits the log to one line per
    // name. Returning nullptr lets each failing path end in `return warn(...)`.
    auto warn = [&](const std::string& message) {
        if (Warned().insert(name).second) log::Warning("sound " + message + "; it stays silent");
        return nullptr;
    };
    std::string error;
    fs::path path;
    if (!ClipPath(name, ".ogg", path, error)) return warn("\"" + name + "\": " + error);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::path wav;
        if (ClipPath(name, ".wav", wav, error) && fs::exists(wav, ec)) path = wav;
        else return warn(path.string() + ": no such file (nor " + wav.filename().string() + ")");
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    if (!Probe(path, clip->frequency_, clip->channels_, clip->length_, error))
        return warn(path.string() + ": " + error);
    clip->name_ = name;
    clip->path_ = path;
    // Numbered and cached only once the probe has succeeded, so a half-filled clip is never handed
    // out.
    clip->serial_ = g_nextSerial++;
    cache.emplace(name, clip);
    return clip;
}

// Not cached: two calls with one name give two clips with different serials, and Load does not
// find either. A negative or NaN length becomes 0.
std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, double length) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->length_ = std::max(0.0, length);
    clip->frequency_ = 44100;
    clip->channels_ = 1;
    clip->serial_ = g_nextSerial++;
    return clip;
}

// Clips still held elsewhere stay alive; the next Load of such a name builds a separate clip.
void AudioClip::ClearCache() {
    Cache().clear();
    Warned().clear();
}

bool FromJson(const nlohmann::json& j, std::shared_ptr<AudioClip>& clip, std::string& why) {
    if (j.is_null()) {
        clip = nullptr;
        return true;
    }
    if (!j.is_string()) {
        why = "expected the name of a sound clip (a string)";
        return false;
    }
    clip = AudioClip::Load(j.get<std::string>());
    return true;
}

// Only the name is kept, so a clip from Silent reads back through Load, which looks for a file.
nlohmann::json ToJson(const std::shared_ptr<AudioClip>& clip) {
    return clip ? nlohmann::json(clip->Name()) : nlohmann::json(nullptr);
}

}  // namespace engine
