/*
 * Advances a real, a game and a physics clock, all held in one file-wide struct. BeginFrame moves
 * the real clock by the whole frame and the game clock by the capped, scaled part; NextPhysicsStep
 * then lets the physics clock catch up, one fixed step for each true answer. Between
 * BeginPhysicsStep and EndPhysicsStep the frame delta and game time read from the physics side.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Kept in double so that long sums of small deltas stay exact enough; the float accessors round
// only on reading.
struct Clock {
    double time = 0, delta = 0, unscaledTime = 0, unscaledDelta = 0;
    double fixedTime = 0, fixedDelta = 0.02, maxDelta = 1.0 / 3.0, scale = 1;
    int frame = 0, target = -1;
    bool inPhysics = false;
    long long steps = 0;
};
Clock g;
}  // namespace

float Time::DeltaTime() { return static_cast<float>(g.inPhysics ? g.fixedDelta : g.delta); }
float Time::UnscaledDeltaTime() { return static_cast<float>(g.inPhysics ? g.fixedDelta : g.unscaledDelta); }
float Time::TimeSinceStart() { return static_cast<float>(g.inPhysics ? g.fixedTime : g.time); }
float Time::UnscaledTime() { return static_cast<float>(g.unscaledTime); }
float Time::FixedTime() { return static_cast<float>(g.fixedTime); }
float Time::FixedDeltaTime() { return static_cast<float>(g.fixedDelta); }
void Time::SetFixedDeltaTime(float s) {
    // Zero must be refused: the physics clock would stop moving and NextPhysicsStep could answer
    // true without end. A refused value leaves the old one in place.
    if (std::isfinite(s) && s > 0) g.fixedDelta = s;
}
float Time::MaximumDeltaTime() { return static_cast<float>(g.maxDelta); }
void Time::SetMaximumDeltaTime(float s) {
    if (std::isfinite(s) && s > 0) g.maxDelta = s;
}
float Time::TimeScale() { return static_cast<float>(g.scale); }
void Time::SetTimeScale(float s) {
    // Zero is accepted as a pause: the game clock stops, no physics step falls due, and the real
    // clock runs on.
    if (std::isfinite(s) && s >= 0) g.scale = s;
}
float Time::RealtimeSinceStartup() { return static_cast<float>(g.unscaledTime); }
int Time::FrameCount() { return g.frame; }
bool Time::InPhysicsStep() { return g.inPhysics; }
int Time::TargetFrameRate() { return g.target; }
void Time::SetTargetFrameRate(int fps) { g.target = fps; }
long long Time::PhysicsStepCount() { return g.steps; }
double Time::PreciseTime() { return g.inPhysics ? g.fixedTime : g.time; }
double Time::PreciseRealtime() { return g.unscaledTime; }

void Time::Reset() { g = Clock{}; }

void Time::BeginFrame(double realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    g.unscaledDelta = realDelta;
    g.unscaledTime += realDelta;
    // The cap comes before the scale. A 2 s stall with a cap of 1/3 s and a scale of 0.5 adds 2 s
    // of real time but about 0.167 s of game time.
    g.delta = std::min(realDelta, g.maxDelta) * g.scale;
    g.time += g.delta;
    ++g.frame;
}

bool Time::NextPhysicsStep() {
    // A tiny tolerance keeps 50 steps of 0.02 from missing the last one to rounding.
    if (g.scale <= 0 || g.fixedTime + g.fixedDelta > g.time + 1e-9) return false;
    // The remainder carries over: from zero, a frame of 0.05 s gives two steps of 0.02 s, and the
    // last 0.01 s counts towards the next frame.
    g.fixedTime += g.fixedDelta;
    return true;
}

void Time::BeginPhysicsStep() { g.inPhysics = true; }
void Time::MarkStepSimulated() { ++g.steps; }
void Time::EndPhysicsStep() { g.inPhysics = false; }

}  // namespace engine
