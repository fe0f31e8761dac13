// The sound device through SDL2_mixer: one mixer channel per voice, clips decoded whole on first
// play and kept until the device closes. SDL mixes on its own audio thread; the main thread only
// starts, stops and sets the volume of channels.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioWorld.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

int MixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend final : public AudioBackend {
public:
    explicit SdlAudioBackend(std::string driver) : driver_(std::move(driver)) {
        channels_ = Mix_AllocateChannels(kFirstChannels);
        owner_.assign(static_cast<size_t>(channels_), 0);
    }
    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [serial, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string Name() const override { return driver_; }

    bool Start(uint64_t voice, const AudioClip& clip, float gain, bool loop) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return false;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && channels_ < kMostChannels) {
            // Every channel is busy: a burst of one-shots gets more rather than cutting one off.
            channels_ = Mix_AllocateChannels(std::min(kMostChannels, channels_ * 2));
            owner_.resize(static_cast<size_t>(channels_), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0 || channel >= channels_) return false;
        Mix_Volume(channel, MixVolume(gain));
        if (uint64_t old = owner_[static_cast<size_t>(channel)]) channelOf_.erase(old);
        owner_[static_cast<size_t>(channel)] = voice;
        channelOf_[voice] = channel;
        return true;
    }

    void SetGain(uint64_t voice, float gain) override {
        if (int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixVolume(gain));
    }

    void Stop(uint64_t voice) override {
        if (int c = ChannelOf(voice); c >= 0) {
            Mix_HaltChannel(c);
            owner_[static_cast<size_t>(c)] = 0;
        }
        channelOf_.erase(voice);
    }

    bool Playing(uint64_t voice) override {
        const int c = ChannelOf(voice);
        return c >= 0 && Mix_Playing(c);
    }

    void StopAll() override {
        Mix_HaltChannel(-1);
        std::fill(owner_.begin(), owner_.end(), 0);
        channelOf_.clear();
    }

private:
    int ChannelOf(uint64_t voice) const {
        auto it = channelOf_.find(voice);
        if (it == channelOf_.end() || owner_[static_cast<size_t>(it->second)] != voice) return -1;
        return it->second;
    }

    Mix_Chunk* ChunkOf(const AudioClip& clip) {
        auto it = chunks_.find(clip.Serial());
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        if (clip.Path().empty()) {
            // A clip without a file sounds as silence of its length.
            const auto frames = static_cast<Uint32>(std::max(1.0, clip.Length() * 44100));
            auto* bytes = static_cast<Uint8*>(SDL_calloc(frames, 4));
            chunk = bytes ? Mix_QuickLoad_RAW(bytes, frames * 4) : nullptr;
            if (chunk) chunk->allocated = 1;  // SDL_mixer frees the samples with the chunk
        } else {
            // Read through the bounded reader, as every file is; SDL_mixer decodes from memory.
            std::string bytes, error;
            if (!ReadFile(clip.Path(), FilePurpose::Sound, bytes, error)) {
                log::Warning(error + "; it stays silent");
            } else {
                SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
                chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
                if (!chunk)
                    log::Warning("sound " + clip.Path().string() + ": cannot be decoded (" + Mix_GetError() +
                                 "); it stays silent");
            }
        }
        chunks_[clip.Serial()] = chunk;  // a clip that fails is not tried (nor warned about) again
        return chunk;
    }

    std::string driver_;
    int channels_ = 0;
    std::vector<uint64_t> owner_;                       // the voice on each channel, 0 for none
    std::unordered_map<uint64_t, int> channelOf_;       // voice → channel
    std::unordered_map<uint64_t, Mix_Chunk*> chunks_;   // clip serial → decoded samples
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string name = driver ? driver : "unknown";
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = "no sound device on audio driver \"" + name + "\" (" + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioBackend>(name);
}

}  // namespace engine
