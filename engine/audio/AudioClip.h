#pragma once
// A sound clip, loaded by name from the resource folder: "Sounds/Pop1" is Sounds/Pop1.ogg (Ogg
// Vorbis) or, when there is none, Sounds/Pop1.wav (PCM). Loading reads the file's header only
// (format, rate, length); the sound device decodes the samples when it first plays the clip.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AudioClip {
public:
    // The cached clip of that name. Null when the file is missing or is not a sound we can read,
    // with one warning naming the file (per name, until the cache is cleared): the caller plays
    // nothing and the game carries on.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    // A clip with no file, `length` seconds long (tests, generated sounds). The device plays it
    // as silence; the headless twin as any other.
    static std::shared_ptr<AudioClip> Silent(std::string name, double length);
    // Forgets the cache and the names already warned about.
    static void ClearCache();

    const std::string& Name() const { return name_; }
    const std::filesystem::path& Path() const { return path_; }
    double Length() const { return length_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    // Unique over the run: what the device keys its decoded samples by.
    uint64_t Serial() const { return serial_; }

    // Reads the header of an Ogg Vorbis or PCM WAV file. False with `error` saying what is wrong.
    static bool Probe(const std::filesystem::path& path, int& frequency, int& channels, double& length,
                      std::string& error);

private:
    AudioClip() = default;
    std::string name_;
    std::filesystem::path path_;
    double length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    uint64_t serial_ = 0;
};

// Clips in records: a clip is written as its name; reading loads it (a clip that cannot be
// loaded reads as null, warned about once, so the record still reads).
bool FromJson(const nlohmann::json& j, std::shared_ptr<AudioClip>& clip, std::string& why);
nlohmann::json ToJson(const std::shared_ptr<AudioClip>& clip);

}  // namespace engine
