// What sound costs the game thread while SDL mixes on its own thread: a busy soundscape (the
// music loop on N sources at once) under a fade, so that every voice's gain changes every frame
// as it does during a snapshot transition, and every quarter second the ended voices are looked
// for. Each frame is timed on its own. With the argument's second value 0 the voices go to the
// headless twin, with 1 to the sound device (SDL's dummy driver unless SDL_AUDIODRIVER names
// another): a game thread that waits on the mixing thread shows in the mean and the tail.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/FrameTimes.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace {

void BM_SoundFadeFrame(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const bool device = state.range(1) != 0;
    engine::ResetEngine();
    if (device) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        if (!engine::Audio::OpenDevice(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    engine::AudioMixer mixer("Bench");
    const auto music = mixer.AddGroup("Music");
    mixer.ExposeVolume("MusicVolume", music);
    const auto clip = engine::AudioClip::Load("Sounds/MusicLoop");
    for (int i = 0; i < voices; ++i) {
        auto* source = engine::CreateObject("Source " + std::to_string(i))->AddComponent<engine::AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetOutput(music);
        source->Play();
    }
    // Decoded and started before the timing, as after the first seconds of a game.
    for (int i = 0; i < 30; ++i) {
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> us;
    us.reserve(1 << 20);
    int frame = 0;
    for (auto _ : state) {
        mixer.SetFloat("MusicVolume", -6.0f - 0.01f * static_cast<float>(frame % 100));
        const auto t0 = Clock::now();
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        ++frame;
    }
    state.counters["voices"] = engine::Audio::VoiceCount();
    bench::FrameCounters(state, "frame", us);
    engine::ResetEngine();
    engine::Audio::CloseDevice();
}
BENCHMARK(BM_SoundFadeFrame)
    ->ArgNames({"voices", "device"})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
