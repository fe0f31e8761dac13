// Frames of play: a typical level under a dragging finger, the 20 x 20 and 50 x 50 boards, and
// beside the big board the physics work its frame asks for (the connection rays of every pair
// and one 2D step) done on its own, so that what the game adds on top can be read off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <string>

#include "bench/BoardPhysics.h"
#include "bench/Boards.h"
#include "bench/FrameTimes.h"
#include "bench/PlayLevel.h"
#include "content/templates/BoardTemplates.h"
#include "core/Configs/Configs.h"
#include "core/Configs/GameConfig.h"
#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "core/Services/ServicesEvents.h"
#include "content/audio/GameMixer.h"
#include "content/audio/GameSounds.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/internal/Physics2DWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/Block.h"
#include "gameplay/GameSequence.h"
#include "gameplay/LevelGrid.h"
#include "presentation/Audio/AudioService.h"
#include "presentation/InputService.h"

namespace {

using namespace bench;

// With `sound`, the audio service stands beside the other services, its sources built under the
// level's camera when the scene-loaded event is raised.
GameSequence* Play(const ShapeGrid& shape, bool sound = false) {
    if (!sound) return bench::Play(shape);
    PlayOptions options;
    options.more = [](engine::SceneObject& services) {
        auto* audio = services.AddComponent<AudioService>();
        audio->_master = content::MakeGameMixer();
        audio->_musicGroup = audio->_master->FindGroup(content::MUSIC_GROUP);
        audio->_sfxGroup = audio->_master->FindGroup(content::SFX_GROUP);
    };
    options.announceLoad = true;
    return bench::Play(shape, options);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A typical level played: a finger drags one block back and forth across the board, lifting
// and landing again now and then. Items per second are frames per second. With the argument 1
// the sound is on: the sound device open (SDL's dummy driver unless SDL_AUDIODRIVER names
// another; it mixes on SDL's audio thread as a real one does), the music looping, a merge pop
// every half second and a pick-up tick every two, as a brisk player hears them. Compare the two rows
// of one run (--benchmark_enable_random_interleaving and repetitions for medians).
void BM_TypicalLevelFrame(benchmark::State& state) {
    const bool sound = state.range(0) != 0;
    if (sound) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        if (!engine::Audio::OpenDevice(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    GameSequence* sequence = Play(TypicalLevel(), sound);
    content::GameSoundsData sounds;
    IAudioService* audio = sound ? ServiceSlot<IAudioService>::Slot.Get() : nullptr;
    if (audio) {
        sounds = content::GameSounds::Load(content::GAME_SOUNDS_RESOURCE);
        audio->PlayMusic(sounds.Music, true);
        // Every clip decoded before the timing starts, as a few seconds of play would have.
        for (AudioServiceData* d : {&sounds.DragStart, &sounds.MergePop, &sounds.MergePop, &sounds.MergePop})
            audio->PlayFX(*d);
    }
    const Block* picked = nullptr;
    for (const auto& b : sequence->Blocks())
        if ((picked = dynamic_cast<const Block*>(b.Get()))) break;
    const Vec2 home = picked->Position();
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    double nextPop = 0.25, nextTick = 0;
    for (auto _ : state) {
        const int phase = frame % 120;
        const Vec2 finger = home + Vec2(0.02f * static_cast<float>(phase % 60), -0.01f * static_cast<float>(phase % 60));
        // Sounds come at a player's pace in real seconds, however fast the frames run here.
        if (audio) {
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (now >= nextPop) {
                audio->PlayFX(sounds.MergePop);
                nextPop += 0.5;
            }
            if (now >= nextTick) {
                audio->PlayFX(sounds.DragStart);
                nextTick += 2.0;
            }
        }
        if (phase == 0) engine::Input::QueueTouch(0, engine::TouchPhase::Began, ScreenOf(home));
        else if (phase == 100) engine::Input::QueueTouch(0, engine::TouchPhase::Ended, ScreenOf(finger));
        else if (phase < 100) engine::Input::QueueTouch(0, engine::TouchPhase::Moved, ScreenOf(finger));
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    if (audio) state.counters["voices"] = engine::Audio::VoiceCount();
    engine::ResetEngine();
    engine::Audio::CloseDevice();
}
BENCHMARK(BM_TypicalLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The typical level with the sound off and on taken turn about on one board, in blocks of 2,400
// frames, each frame timed on its own: off is the headless twin, on is the sound
// device open with the music looping and the same effects as above. Counters: the median frame
// of each and their ratio (on / off), which the machine's load touches alike.
void BM_TypicalLevelFrameSoundBeside(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GameSequence* sequence = Play(TypicalLevel(), true);
    IAudioService* audio = ServiceSlot<IAudioService>::Slot.Get();
    content::GameSoundsData sounds = content::GameSounds::Load(content::GAME_SOUNDS_RESOURCE);
    const Block* picked = nullptr;
    for (const auto& b : sequence->Blocks())
        if ((picked = dynamic_cast<const Block*>(b.Get()))) break;
    const Vec2 home = picked->Position();
    using Clock = std::chrono::steady_clock;
    std::vector<double> off, on;
    int frame = 0;
    bool soundOn = false;
    auto soundStart = Clock::now();
    double nextPop = 0, nextTick = 0;
    for (auto _ : state) {
        if (frame % 2400 == 0) {
            state.PauseTiming();
            soundOn = !soundOn;
            std::string error;
            if (soundOn && !engine::Audio::OpenDevice(error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            if (!soundOn) engine::Audio::CloseDevice();
            // What a player hears from the start: the music, and every effect decoded once.
            audio->PlayMusic(sounds.Music, true);
            for (AudioServiceData* d : {&sounds.DragStart, &sounds.MergePop, &sounds.MergePop, &sounds.MergePop})
                audio->PlayFX(*d);
            // The device's thread settles before the frames are timed: a game opens it once.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            soundStart = Clock::now();
            nextPop = 0.25;
            nextTick = 0;
            state.ResumeTiming();
        }
        const int phase = frame % 120;
        const Vec2 finger = home + Vec2(0.02f * static_cast<float>(phase % 60), -0.01f * static_cast<float>(phase % 60));
        const auto t0 = Clock::now();
        const double now = std::chrono::duration<double>(t0 - soundStart).count();
        if (now >= nextPop) {
            audio->PlayFX(sounds.MergePop);
            nextPop += 0.5;
        }
        if (now >= nextTick) {
            audio->PlayFX(sounds.DragStart);
            nextTick += 2.0;
        }
        if (phase == 0) engine::Input::QueueTouch(0, engine::TouchPhase::Began, ScreenOf(home));
        else if (phase == 100) engine::Input::QueueTouch(0, engine::TouchPhase::Ended, ScreenOf(finger));
        else if (phase < 100) engine::Input::QueueTouch(0, engine::TouchPhase::Moved, ScreenOf(finger));
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        (soundOn ? on : off).push_back(us);
        ++frame;
    }
    engine::ResetEngine();
    engine::Audio::CloseDevice();
    FrameCounters(state, off, on);
}

BENCHMARK(BM_TypicalLevelFrameSoundBeside)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// What a second busy thread costs the frame by itself, with no sound at all: the typical level,
// silent, in blocks of 2,400 frames taken turn about with and without a plain thread that wakes
// every 23 ms (the dummy sound driver's period for 1,024 frames at 44.1 kHz) and spins for the
// argument's microseconds, sharing nothing with the game. Counters as above: what is left of
// the sound's tail beside this is the operating system placing a second runnable thread.
void BM_TypicalLevelFrameBusyThreadBeside(benchmark::State& state) {
    const auto spin = std::chrono::microseconds(state.range(0));
    GameSequence* sequence = Play(TypicalLevel());
    const Block* picked = nullptr;
    for (const auto& b : sequence->Blocks())
        if ((picked = dynamic_cast<const Block*>(b.Get()))) break;
    const Vec2 home = picked->Position();
    using Clock = std::chrono::steady_clock;
    std::vector<double> off, on;
    std::atomic<bool> running{false};
    std::thread busy;
    auto stopBusy = [&] {
        running = false;
        if (busy.joinable()) busy.join();
    };
    int frame = 0;
    bool busyOn = false;
    for (auto _ : state) {
        if (frame % 2400 == 0) {
            state.PauseTiming();
            busyOn = !busyOn;
            stopBusy();
            if (busyOn) {
                running = true;
                busy = std::thread([&] {
                    while (running) {
                        const auto until = Clock::now() + spin;
                        while (Clock::now() < until) {}
                        std::this_thread::sleep_for(std::chrono::milliseconds(23));
                    }
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            state.ResumeTiming();
        }
        const int phase = frame % 120;
        const Vec2 finger = home + Vec2(0.02f * static_cast<float>(phase % 60), -0.01f * static_cast<float>(phase % 60));
        const auto t0 = Clock::now();
        if (phase == 0) engine::Input::QueueTouch(0, engine::TouchPhase::Began, ScreenOf(home));
        else if (phase == 100) engine::Input::QueueTouch(0, engine::TouchPhase::Ended, ScreenOf(finger));
        else if (phase < 100) engine::Input::QueueTouch(0, engine::TouchPhase::Moved, ScreenOf(finger));
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        (busyOn ? on : off).push_back(us);
        ++frame;
    }
    stopBusy();
    engine::ResetEngine();
    FrameCounters(state, off, on);
}
BENCHMARK(BM_TypicalLevelFrameBusyThreadBeside)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// A resting board of n x n randomly linked blocks: one frame of one physics step, every main
// block's connection test included (standing still, it keeps its last answer).
void BM_BoardFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Play(RandomlyLinked(n, 5));
    for (auto _ : state) engine::FrameLoop::RunFrame(kStep);
    // Blocks per second: the two sizes compare per block.
    state.SetItemsProcessed(state.iterations() * n * n);
    engine::ResetEngine();
}
BENCHMARK(BM_BoardFrame)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// That physics and nothing else, on the same board, its data hot in the caches from one
// iteration to the next: the lower bound of what the frame's physics can cost.
void BM_BoardPhysicsOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BoardPhysics physics(*Play(RandomlyLinked(n, 5)));
    int clear = 0;
    for (auto _ : state) clear += physics.Run();
    benchmark::DoNotOptimize(clear);
    state.counters["rays"] = benchmark::Counter(static_cast<double>(physics.rays), benchmark::Counter::kAvgIterations);
    engine::ResetEngine();
}
BENCHMARK(BM_BoardPhysicsOnly)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the physics step of every world on the same resting board, with no ray: what a frame
// costs before the game does anything. Items per second are blocks, so that boards of two sizes
// compare per block (the worlds walk every body and contact, asleep or not).
void BM_BoardStepOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Play(RandomlyLinked(n, 5));
    for (auto _ : state)
        for (const auto& system : engine::World::Get().Systems()) {
            system->Simulate(static_cast<float>(kStep));
            system->AfterSimulate();
        }
    state.SetItemsProcessed(state.iterations() * n * n);
    engine::ResetEngine();
}
BENCHMARK(BM_BoardStepOnly)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame and its physics taken turn about on the same board, each timed on its own, so that
// both meet the caches as the other one leaves them. Counters: the medians and their ratio.
void BM_BoardFrameBesidePhysics(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BoardPhysics physics(*Play(RandomlyLinked(n, 5)));
    using Clock = std::chrono::steady_clock;
    std::vector<double> frame, alone;
    int clear = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::FrameLoop::RunFrame(kStep);
        const auto t1 = Clock::now();
        clear += physics.Run();
        const auto t2 = Clock::now();
        frame.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        alone.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(clear);
    const double f = Median(frame), p = Median(alone);
    state.counters["frame_us"] = f;
    state.counters["physics_us"] = p;
    state.counters["ratio"] = p > 0 ? f / p : 0;
    engine::ResetEngine();
}
BENCHMARK(BM_BoardFrameBesidePhysics)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rays collecting every hit, nearest first, as the rule reads when written plainly.
void BM_BoardRaysCollectingEveryHit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameSequence* sequence = Play(RandomlyLinked(n, 5));
    std::vector<const Block*> mains;
    for (const auto& ref : sequence->Blocks())
        if (const auto* b = dynamic_cast<const Block*>(ref.Get()); b && b->IsMain()) mains.push_back(b);
    size_t hits = 0;
    for (auto _ : state)
        for (const Block* b : mains) hits += b->GetBlocksOnPath(b->ConnectedBlock()->Position()).size();
    benchmark::DoNotOptimize(hits);
    engine::ResetEngine();
}
BENCHMARK(BM_BoardRaysCollectingEveryHit)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
