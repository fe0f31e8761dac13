#pragma once
// Named CPU samplers, read once per frame by the performance panel and by benchmarks. A sampler
// sums the time of every scope opened on it during one frame; at the end of the frame that sum
// becomes its "last frame" figure. The frame loop itself is sampled as "PlayerLoop" and camera
// rendering as "Camera.Render". Each keeps elapsed (wall) time, and on request the CPU time the
// main thread itself spent inside, which leaves out waits for other threads (a software GL
// rasteriser's, say) and time the machine gave to other processes. The CPU clock is a system
// call of about a microsecond, twice per scope: a few percent of a small level's frame, so it is
// read only for the samplers someone is looking at.
#include <cstdint>
#include <string_view>

namespace engine {

class Profiler {
public:
    // The id of a sampler, created on first use. Ids stay valid for the whole process.
    static int SamplerId(std::string_view name);
    static void Begin(int id);
    static void End(int id);

    // Time recorded by the sampler in the last completed frame (0 for unknown names).
    static int64_t LastFrameNanoseconds(std::string_view name);
    static double LastFrameMilliseconds(std::string_view name);
    // From now on the sampler also keeps the CPU time of the main thread inside it (kept across
    // Reset). Until then its CPU figures read 0.
    static void SampleCpu(std::string_view name);
    // CPU time of the main thread inside the sampler in the last completed frame.
    static int64_t LastFrameCpuNanoseconds(std::string_view name);
    static double LastFrameCpuMilliseconds(std::string_view name);
    // Times the sampler was entered in the last completed frame.
    static int LastFrameCount(std::string_view name);

    // Memory as the C allocator reports it: bytes handed out, bytes held from the system, and
    // the difference (held but free).
    static int64_t TotalAllocatedMemory();
    static int64_t TotalReservedMemory();
    static int64_t TotalUnusedReservedMemory();

    // Frame loop side: closes the frame's sums.
    static void EndFrame();
    // Forgets every figure (ids stay).
    static void Reset();
};

// Samples the enclosing block.
class ProfileScope {
public:
    explicit ProfileScope(int id) : id_(id) { Profiler::Begin(id_); }
    ~ProfileScope() { Profiler::End(id_); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    int id_;
};

}  // namespace engine
