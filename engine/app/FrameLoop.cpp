/*
 * Runs a frame by calling the world, its systems, the routines, sound and rendering in a fixed
 * sequence under one profiler sample. Input and clocks are brought up to date before the other
 * steps, and a frame may hold no physics step or several. ResetEngine clears the singletons those
 * steps share.
 */
#include "engine/app/FrameLoop.h"

#include "engine/app/Profiler.h"
#include "engine/audio/AudioWorld.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::function<void()> g_render;

// Logs whatever f throws and carries on, so one failing step does not cost the frame its remaining
// steps.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        log::Exception(std::current_exception());
    }
}
}  // namespace

void FrameLoop::SetRenderHook(std::function<void()> hook) { g_render = std::move(hook); }

namespace {
void RunFrameSteps(double realDelta) {
    World& world = World::Get();
    RoutineScheduler& routines = RoutineScheduler::Get();

    Input::BeginFrame();
    Time::BeginFrame(realDelta);
    Guarded([] { SceneManager::Get().Tick(); });

    while (Time::NextPhysicsStep()) {
        Time::BeginPhysicsStep();
        world.RunPhysicsStep();
        const float dt = Time::FixedDeltaTime();
        // Guarded one system at a time, and in two passes: AfterSimulate starts only once Simulate
        // has been called on every system.
        for (auto& s : world.Systems()) Guarded([&] { s->Simulate(dt); });
        for (auto& s : world.Systems()) Guarded([&] { s->AfterSimulate(); });
        Time::MarkStepSimulated();
        routines.ResumePhysicsStep();
        Time::EndPhysicsStep();
    }

    world.RunUpdate();
    routines.ResumeFrame();
    world.RunLateUpdate();
    // Sound follows the frame's changes in real time (a paused game still fades its music).
    Guarded([] { AudioWorld::Get().Update(Time::UnscaledDeltaTime()); });
    if (g_render) Guarded(g_render);
    routines.ResumeEndOfFrame();
    world.FlushDestroyed();
}
}  // namespace

void FrameLoop::RunFrame(double realDelta) {
    static const int playerLoop = Profiler::SamplerId("PlayerLoop");
    {
        ProfileScope sample(playerLoop);
        RunFrameSteps(realDelta);
    }
    // Must follow the closing of the scope above, which adds this frame's time to PlayerLoop;
    // earlier, that time would count towards the next frame.
    Profiler::EndFrame();
}

void ResetEngine() {
    // Routines first: their frames hold references into the world.
    RoutineScheduler::Reset();
    World::Reset();
    NavMesh::Reset();
    SceneManager::Reset();
    Time::Reset();
    Input::Reset();
    Profiler::Reset();
    RenderWorld::Reset();
    AudioWorld::Reset();
    // A render hook does not survive a reset and has to be set again.
    g_render = nullptr;
}

}  // namespace engine
