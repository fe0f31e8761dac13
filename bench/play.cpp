// Frames of play: a typical level under a dragging finger, the 20 x 20 and 50 x 50 boards, and
// beside the big board the physics work its frame asks for (the connection rays of every pair
// and one 2D step) done on its own, so that what the game adds on top can be read off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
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

using Clock = std::chrono::steady_clock;

// A finger that drags one block back and forth across the board, lifting and landing again now
// and then: down on the block, along the board for a hundred frames, up, and down again on the
// block twenty frames later.
class DraggingFinger {
public:
    explicit DraggingFinger(const GameSequence& sequence) {
        for (const auto& b : sequence.Blocks())
            if (const auto* block = dynamic_cast<const Block*>(b.Get())) {
                home_ = block->Position();
                break;
            }
    }

    // Queues the touch of the given frame for it.
    void Touch(int frame) const {
        const int phase = frame % 120;
        const float along = static_cast<float>(phase % 60);
        const Vec2 finger = home_ + Vec2(0.02f * along, -0.01f * along);
        if (phase == 0) engine::Input::QueueTouch(0, engine::TouchPhase::Began, ScreenOf(home_));
        else if (phase == 100) engine::Input::QueueTouch(0, engine::TouchPhase::Ended, ScreenOf(finger));
        else if (phase < 100) engine::Input::QueueTouch(0, engine::TouchPhase::Moved, ScreenOf(finger));
    }

private:
    Vec2 home_{0, 0};
};

// What a brisk player hears, at a player's pace in real seconds however fast the frames run: the
// music looping, a merge pop every half second and a pick-up tick every two.
class BriskPlayerSounds {
public:
    explicit BriskPlayerSounds(IAudioService& audio)
        : audio_(audio), sounds_(content::GameSounds::Load(content::GAME_SOUNDS_RESOURCE)) {}

    // The music, and every clip decoded once, as a few seconds of play would have.
    void StartMusic() {
        audio_.PlayMusic(sounds_.Music, true);
        for (AudioServiceData* d : {&sounds_.DragStart, &sounds_.MergePop, &sounds_.MergePop, &sounds_.MergePop})
            audio_.PlayFX(*d);
    }
    // The player's seconds count from now.
    void Restart() {
        start_ = Clock::now();
        nextPop_ = 0.25;
        nextTick_ = 0;
    }
    // The effects due by `now`.
    void Play(Clock::time_point now) {
        const double t = std::chrono::duration<double>(now - start_).count();
        if (t >= nextPop_) {
            audio_.PlayFX(sounds_.MergePop);
            nextPop_ += 0.5;
        }
        if (t >= nextTick_) {
            audio_.PlayFX(sounds_.DragStart);
            nextTick_ += 2.0;
        }
    }

private:
    IAudioService& audio_;
    content::GameSoundsData sounds_;
    Clock::time_point start_ = Clock::now();
    double nextPop_ = 0.25, nextTick_ = 0;
};

// A typical level played under the dragging finger. Items per second are frames per second.
// With the argument 1 the sound is on: the sound device open (SDL's dummy driver unless
// SDL_AUDIODRIVER names another; it mixes on SDL's audio thread as a real one does) and a brisk
// player's sounds. Compare the two rows of one run (--benchmark_enable_random_interleaving and
// repetitions for medians).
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
    IAudioService* audio = sound ? ServiceSlot<IAudioService>::Slot.Get() : nullptr;
    std::optional<BriskPlayerSounds> sounds;
    if (audio) {
        sounds.emplace(*audio);
        sounds->StartMusic();
    }
    const DraggingFinger finger(*sequence);
    if (sounds) sounds->Restart();
    int frame = 0;
    for (auto _ : state) {
        if (sounds) sounds->Play(Clock::now());
        finger.Touch(frame++);
        engine::FrameLoop::RunFrame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations());
    if (audio) state.counters["voices"] = engine::Audio::VoiceCount();
    engine::ResetEngine();
    engine::Audio::CloseDevice();
}
BENCHMARK(BM_TypicalLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The typical level with the sound off and on taken turn about on one board, in blocks of 2,400
// frames, each frame timed on its own: off is the headless twin, on is the sound device open,
// both with the brisk player's sounds. Counters: the median frame of each and their ratio
// (on / off), which the machine's load touches alike.
void BM_TypicalLevelFrameSoundBeside(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GameSequence* sequence = Play(TypicalLevel(), true);
    BriskPlayerSounds sounds(*ServiceSlot<IAudioService>::Slot.Get());
    const DraggingFinger finger(*sequence);
    std::vector<double> off, on;
    int frame = 0;
    bool soundOn = false;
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
            sounds.StartMusic();
            // The device's thread settles before the frames are timed: a game opens it once.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            sounds.Restart();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        sounds.Play(t0);
        finger.Touch(frame++);
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        (soundOn ? on : off).push_back(us);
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
    const DraggingFinger finger(*Play(TypicalLevel()));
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
        const auto t0 = Clock::now();
        finger.Touch(frame++);
        engine::FrameLoop::RunFrame(1.0 / 60.0);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        (busyOn ? on : off).push_back(us);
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
    BoardPhysics(*Play(RandomlyLinked(n, 5))).TimeBesideFrames(state, true);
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
