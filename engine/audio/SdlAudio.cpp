// The sound device through SDL2_mixer: one mixer channel per voice, clips decoded whole and kept
// until the device closes. SDL mixes on its own audio thread and holds the device's lock while it
// does; a game thread that asked SDL_mixer for anything (start, volume, halt, is-it-playing) waited
// on that lock, for milliseconds whenever the audio thread was descheduled mid-mix on a busy
// machine. So the game thread never calls SDL_mixer while the device is open: it posts commands
// into a ring that the audio thread drains after each mix, learns of ended voices from a ring the
// audio thread fills, and hands first plays of a clip to a decoding thread.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioWorld.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlLibraries.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

int MixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// One producer thread, one consumer thread, no lock: what does not fit waits with the producer
// (see Outbox), so neither side ever blocks on the other.
template <typename T, size_t N>
class Ring {
public:
    bool Push(const T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N) return false;
        items_[head % N] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // True once the consumer has taken everything pushed so far.
    bool Drained() const { return tail_.load(std::memory_order_acquire) == head_.load(std::memory_order_relaxed); }
    std::optional<T> Pop() {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return std::nullopt;
        T item = items_[tail % N];
        tail_.store(tail + 1, std::memory_order_release);
        return item;
    }

private:
    std::array<T, N> items_{};
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

// A ring's producer side, keeping order: items the ring has no room for yet go first next time.
template <typename T, size_t N>
class Outbox {
public:
    explicit Outbox(Ring<T, N>& ring) : ring_(ring) {}
    void Send(const T& item) {
        Flush();
        if (!waiting_.empty() || !ring_.Push(item)) waiting_.push_back(item);
    }
    void Flush() {
        while (!waiting_.empty() && ring_.Push(waiting_.front())) waiting_.pop_front();
    }
    bool Idle() const { return waiting_.empty() && ring_.Drained(); }

private:
    Ring<T, N>& ring_;
    std::deque<T> waiting_;
};

struct Command {
    enum Kind : uint8_t { Start, Gain, Stop, StopAll } kind = Start;
    bool loop = false;
    int volume = 0;
    uint64_t voice = 0;
    Mix_Chunk* chunk = nullptr;
};

#ifdef __EMSCRIPTEN__
// The browser build has no threads: a clip's first play decodes it on the game thread instead
// (the page's clips are small and already in memory). SDL mixes on the page's thread there too.
constexpr bool kDecodingThread = false;
#else
constexpr bool kDecodingThread = true;
#endif

class SdlAudioBackend;
SdlAudioBackend* g_open = nullptr;  // SDL_mixer's channel-finished callback takes no user data

class SdlAudioBackend final : public AudioBackend {
public:
    explicit SdlAudioBackend(std::string driver) : driver_(std::move(driver)) {
        // Before the callbacks are set, nothing runs on the audio thread but SDL_mixer's own mix.
        channels_ = Mix_AllocateChannels(kFirstChannels);
        owner_.assign(static_cast<size_t>(channels_), 0);
        if (kDecodingThread) decoder_ = std::thread([this] { DecodeLoop(); });
        g_open = this;
        // Both are set under SDL's device lock by SDL_mixer itself.
        Mix_SetPostMix(&SdlAudioBackend::AfterMix, this);
        Mix_ChannelFinished(&SdlAudioBackend::ChannelFinished);
    }
    ~SdlAudioBackend() override {
        {
            std::lock_guard lock(decodeMutex_);
            closing_ = true;
        }
        decodeWake_.notify_one();
        if (decoder_.joinable()) decoder_.join();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_ChannelFinished(nullptr);
        g_open = nullptr;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        for (auto& [serial, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        for (Decoded& d : decoded_)
            if (d.chunk) Mix_FreeChunk(d.chunk);
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string Name() const override { return driver_; }

    bool Start(uint64_t voice, const AudioClip& clip, float gain, bool loop) override {
        auto it = chunks_.find(clip.Serial());
        if (it != chunks_.end()) {
            if (!it->second) return false;  // a clip that would not decode stays silent
            live_.insert(voice);
            commands_.Send({Command::Start, loop, MixVolume(gain), voice, it->second});
            return true;
        }
        // First play of the clip: it sounds once the decoding thread has it.
        auto& waiting = waiting_[clip.Serial()];
        if (waiting.empty()) {
            Request request{clip.Serial(), clip.Path(), clip.Length()};
            if (kDecodingThread) {
                {
                    std::lock_guard lock(decodeMutex_);
                    requests_.push_back(std::move(request));
                }
                decodeWake_.notify_one();
            } else {
                std::string warning;
                Mix_Chunk* chunk = Decode(request, warning);
                std::lock_guard lock(decodeMutex_);
                decoded_.push_back({request.serial, chunk, std::move(warning)});
            }
        }
        waiting.push_back({voice, gain, loop});
        live_.insert(voice);
        return true;
    }

    // A fade changes every voice's gain every frame, far more often than SDL mixes: the gains go
    // as one batch, the latest of each voice, once the audio thread has taken the last one.
    void SetGain(uint64_t voice, float gain) override {
        if (!live_.count(voice)) return;
        if (Pending* p = WaitingVoice(voice)) p->gain = gain;
        else gains_[voice] = MixVolume(gain);
    }

    void Stop(uint64_t voice) override {
        gains_.erase(voice);
        if (!live_.erase(voice)) return;
        if (Pending* p = WaitingVoice(voice)) p->voice = 0;
        else commands_.Send({Command::Stop, false, 0, voice, nullptr});
    }

    bool Playing(uint64_t voice) override {
        TakeEnded();
        return live_.count(voice) != 0;
    }

    void StopAll() override {
        live_.clear();
        gains_.clear();
        for (auto& [serial, waiting] : waiting_)
            for (Pending& p : waiting) p.voice = 0;
        commands_.Send({Command::StopAll, false, 0, 0, nullptr});
    }

    void Update() override {
        commands_.Flush();
        TakeEnded();
        TakeDecoded();
        if (!gains_.empty() && commands_.Idle()) {
            for (const auto& [voice, volume] : gains_)
                if (live_.count(voice)) commands_.Send({Command::Gain, false, volume, voice, nullptr});
            gains_.clear();
        }
    }

private:
    struct Pending {
        uint64_t voice;  // 0 once stopped before it could start
        float gain;
        bool loop;
    };
    struct Request {
        uint64_t serial;
        std::filesystem::path path;
        double length;
    };
    struct Decoded {
        uint64_t serial;
        Mix_Chunk* chunk;
        std::string warning;
    };

    Pending* WaitingVoice(uint64_t voice) {
        for (auto& [serial, waiting] : waiting_)
            for (Pending& p : waiting)
                if (p.voice == voice) return &p;
        return nullptr;
    }

    void TakeEnded() {
        while (auto voice = ended_.Pop()) live_.erase(*voice);
    }

    // Never waits: a decoding thread holding the lock is simply asked again next frame.
    void TakeDecoded() {
        std::vector<Decoded> done;
        {
            std::unique_lock lock(decodeMutex_, std::try_to_lock);
            if (!lock.owns_lock() || decoded_.empty()) return;
            done.swap(decoded_);
        }
        for (Decoded& d : done) {
            if (!d.warning.empty()) log::Warning(d.warning);
            chunks_[d.serial] = d.chunk;  // a clip that fails is not tried (nor warned about) again
            auto it = waiting_.find(d.serial);
            if (it == waiting_.end()) continue;
            for (const Pending& p : it->second) {
                if (!p.voice) continue;
                if (d.chunk) commands_.Send({Command::Start, p.loop, MixVolume(p.gain), p.voice, d.chunk});
                else live_.erase(p.voice);
            }
            waiting_.erase(it);
        }
    }

    void DecodeLoop() {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(decodeMutex_);
                decodeWake_.wait(lock, [this] { return closing_ || !requests_.empty(); });
                if (closing_) {
                    // A clip that failed to decode set SDL's error text in this thread's storage,
                    // which SDL frees by itself only for threads it started.
                    SDL_TLSCleanup();
                    return;
                }
                request = std::move(requests_.front());
                requests_.pop_front();
            }
            std::string warning;
            Mix_Chunk* chunk = Decode(request, warning);
            std::lock_guard lock(decodeMutex_);
            decoded_.push_back({request.serial, chunk, std::move(warning)});
        }
    }

    static Mix_Chunk* Decode(const Request& r, std::string& warning) {
        if (r.path.empty()) {
            // A clip without a file sounds as silence of its length.
            const auto frames = static_cast<Uint32>(std::max(1.0, r.length * 44100));
            auto* bytes = static_cast<Uint8*>(SDL_calloc(frames, 4));
            Mix_Chunk* chunk = bytes ? Mix_QuickLoad_RAW(bytes, frames * 4) : nullptr;
            if (chunk) chunk->allocated = 1;  // SDL_mixer frees the samples with the chunk
            else SDL_free(bytes);
            return chunk;
        }
        // Read through the bounded reader, as every file is; SDL_mixer decodes from memory.
        std::string bytes, error;
        if (!ReadFile(r.path, FilePurpose::Sound, bytes, error)) {
            warning = error + "; it stays silent";
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk)
            warning = "sound " + r.path.string() + ": cannot be decoded (" + Mix_GetError() + "); it stays silent";
        return chunk;
    }

    // ---- on the audio thread, with SDL's device lock held ----

    static void SDLCALL AfterMix(void* self, Uint8*, int) { static_cast<SdlAudioBackend*>(self)->Apply(); }

    static void SDLCALL ChannelFinished(int channel) {
        SdlAudioBackend* self = g_open;
        if (!self || channel < 0 || channel >= static_cast<int>(self->owner_.size())) return;
        if (uint64_t& voice = self->owner_[static_cast<size_t>(channel)]) {
            self->endedOut_.Send(voice);
            self->channelOf_.erase(voice);
            voice = 0;
        }
    }

    void Apply() {
        endedOut_.Flush();
        while (auto c = commandRing_.Pop()) {
            switch (c->kind) {
                case Command::Start: StartOnChannel(*c); break;
                case Command::Gain:
                    if (auto it = channelOf_.find(c->voice); it != channelOf_.end()) Mix_Volume(it->second, c->volume);
                    break;
                case Command::Stop:
                    // Halting calls ChannelFinished, which forgets the voice (and reports it ended,
                    // which the game thread, having stopped it, already knows).
                    if (auto it = channelOf_.find(c->voice); it != channelOf_.end()) Mix_HaltChannel(it->second);
                    break;
                case Command::StopAll: Mix_HaltChannel(-1); break;
            }
        }
    }

    void StartOnChannel(const Command& c) {
        int channel = Mix_PlayChannel(-1, c.chunk, c.loop ? -1 : 0);
        if (channel < 0 && channels_ < kMostChannels) {
            // Every channel is busy: a burst of one-shots gets more rather than cutting one off.
            channels_ = Mix_AllocateChannels(std::min(kMostChannels, channels_ * 2));
            owner_.resize(static_cast<size_t>(channels_), 0);
            channel = Mix_PlayChannel(-1, c.chunk, c.loop ? -1 : 0);
        }
        if (channel < 0 || channel >= channels_) {
            endedOut_.Send(c.voice);
            return;
        }
        Mix_Volume(channel, c.volume);
        owner_[static_cast<size_t>(channel)] = c.voice;
        channelOf_[c.voice] = channel;
    }

    std::string driver_;

    // The game thread's.
    std::unordered_map<uint64_t, Mix_Chunk*> chunks_;              // clip serial → decoded samples
    std::unordered_map<uint64_t, std::vector<Pending>> waiting_;   // clip serial → voices awaiting it
    std::unordered_set<uint64_t> live_;                            // voices not known to have ended
    std::unordered_map<uint64_t, int> gains_;                      // voice → volume not yet sent
    Ring<Command, 1024> commandRing_;
    Outbox<Command, 1024> commands_{commandRing_};

    // The audio thread's.
    int channels_ = 0;
    std::vector<uint64_t> owner_;                  // the voice on each channel, 0 for none
    std::unordered_map<uint64_t, int> channelOf_;  // voice → channel
    Ring<uint64_t, 1024> ended_;
    Outbox<uint64_t, 1024> endedOut_{ended_};

    // Shared with the decoding thread, under decodeMutex_.
    std::mutex decodeMutex_;
    std::condition_variable decodeWake_;
    std::deque<Request> requests_;
    std::vector<Decoded> decoded_;
    bool closing_ = false;
    std::thread decoder_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error) {
    // The mixer and its codecs are loaded here, with the first device, rather than at launch.
    if (!sdl::LoadMixer(error)) return nullptr;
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
