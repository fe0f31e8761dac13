// The headless twin of the sound device: voices run on the engine's real clock for their clip's
// length (for ever when looping) and nothing is heard.
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioWorld.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

class HeadlessAudioBackend final : public AudioBackend {
public:
    std::string Name() const override { return "headless"; }
    bool Start(uint64_t voice, const AudioClip& clip, float, bool loop) override {
        voices_[voice] = {Time::PreciseRealtime() + clip.Length(), loop};
        return true;
    }
    void SetGain(uint64_t, float) override {}
    void Stop(uint64_t voice) override { voices_.erase(voice); }
    bool Playing(uint64_t voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return false;
        if (it->second.loop || Time::PreciseRealtime() < it->second.end) return true;
        voices_.erase(it);
        return false;
    }
    void StopAll() override { voices_.clear(); }

private:
    struct Voice {
        double end;
        bool loop;
    };
    std::unordered_map<uint64_t, Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeHeadlessAudioBackend() { return std::make_unique<HeadlessAudioBackend>(); }

}  // namespace engine
