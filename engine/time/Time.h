#pragma once
// The clocks of the frame loop. The game reads them through these static accessors; the frame
// loop advances them. Inside a physics-step callback the frame delta reads as the physics step
// and the game clock as the physics clock, as in the engine the game was designed on.
namespace engine {

class Time {
public:
    static float DeltaTime();           // scaled; the physics step inside physics callbacks
    static float UnscaledDeltaTime();   // real seconds since the last frame
    static float TimeSinceStart();      // scaled game clock; the physics clock in physics callbacks
    static float UnscaledTime();
    static float FixedTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float RealtimeSinceStartup();
    static int FrameCount();
    static bool InPhysicsStep();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Number of physics steps simulated since start (routines waiting for a step compare it).
    static long long PhysicsStepCount();
    // The clocks at full precision, for waits that compare against them.
    static double PreciseTime();
    static double PreciseRealtime();

    // Frame loop side.
    static void Reset();
    // Starts a frame `realDelta` real seconds after the previous one.
    static void BeginFrame(double realDelta);
    // True while another physics step is due; advances the physics clock when it is.
    static bool NextPhysicsStep();
    static void BeginPhysicsStep();
    // Called right after the simulation of a step, before routines waiting for it resume.
    static void MarkStepSimulated();
    static void EndPhysicsStep();
};

}  // namespace engine
