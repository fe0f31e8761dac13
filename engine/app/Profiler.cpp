/*
 * Measures named scopes and reports the figures of the last completed frame, along with the C
 * allocator's memory totals. SamplerId gives an index into one shared list, Begin and End add to
 * that sampler's running sums, and EndFrame moves the sums to where the LastFrame readers look.
 * Begin and End must pair up on the same thread, since the CPU clock used is the calling thread's
 * own.
 */
#include "engine/app/Profiler.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

namespace engine {

namespace {
struct Sampler {
    std::string name;
    int64_t current = 0;  // summed this frame
    int64_t last = 0;     // the last completed frame
    int64_t currentCpu = 0;
    int64_t lastCpu = 0;
    int64_t startedCpu = 0;
    int currentCount = 0;
    int lastCount = 0;
    int depth = 0;        // nested Begin on the same sampler counts once
    bool cpu = false;     // the CPU clock is read too
    bool cpuOpen = false; // ... and was read when the open scope began
    std::chrono::steady_clock::time_point started;
};

// Ids are positions in this vector, so entries are not removed or reordered. Adding one can move
// the others in memory: keep the id, not a reference.
std::vector<Sampler>& Samplers() {
    static std::vector<Sampler> samplers;
    return samplers;
}

int64_t ThreadCpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Widened before multiplying so the product is 64-bit: 2 seconds and 5 nanoseconds give
    // 2000000005.
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const Sampler* Find(std::string_view name) {
    for (const Sampler& s : Samplers())
        if (s.name == name) return &s;
    return nullptr;
}
}  // namespace

// Searches by name on each call, so code that runs often should fetch its id once and keep it.
int Profiler::SamplerId(std::string_view name) {
    auto& all = Samplers();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name) return static_cast<int>(i);
    Sampler s;
    s.name = std::string(name);
    all.push_back(s);
    return static_cast<int>(all.size() - 1);
}

void Profiler::Begin(int id) {
    auto& all = Samplers();
    if (id < 0 || static_cast<size_t>(id) >= all.size()) return;
    Sampler& s = all[static_cast<size_t>(id)];
    // Only the outermost Begin starts the clocks. Begin, Begin, End, End takes depth through 1, 2,
    // 1, 0 and records one entry covering the whole span.
    if (s.depth++ == 0) {
        s.started = std::chrono::steady_clock::now();
        // Remembered for the matching End: if SampleCpu is called while the scope is open,
        // startedCpu was not read for it and must not be used.
        s.cpuOpen = s.cpu;
        if (s.cpu) s.startedCpu = ThreadCpuNow();
    }
}

void Profiler::End(int id) {
    auto& all = Samplers();
    if (id < 0 || static_cast<size_t>(id) >= all.size()) return;
    Sampler& s = all[static_cast<size_t>(id)];
    // An End without an open Begin is ignored, which also covers a scope that was open when Reset
    // set depth to 0.
    if (s.depth == 0) return;
    if (--s.depth == 0) {
        // The whole span goes to the frame in which the scope closes, even if it opened in an
        // earlier one.
        s.current += std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now() - s.started)
                         .count();
        if (s.cpuOpen) s.currentCpu += ThreadCpuNow() - s.startedCpu;
        ++s.currentCount;
    }
}

int64_t Profiler::LastFrameNanoseconds(std::string_view name) {
    // Looks the name up without creating a sampler, so asking for an unknown name adds nothing to
    // the list.
    const Sampler* s = Find(name);
    return s ? s->last : 0;
}

double Profiler::LastFrameMilliseconds(std::string_view name) {
    return static_cast<double>(LastFrameNanoseconds(name)) / 1e6;
}

void Profiler::SampleCpu(std::string_view name) {
    Samplers()[static_cast<size_t>(SamplerId(name))].cpu = true;  // a scope open now counts from the next
}

int64_t Profiler::LastFrameCpuNanoseconds(std::string_view name) {
    const Sampler* s = Find(name);
    return s ? s->lastCpu : 0;
}

double Profiler::LastFrameCpuMilliseconds(std::string_view name) {
    return static_cast<double>(LastFrameCpuNanoseconds(name)) / 1e6;
}

int Profiler::LastFrameCount(std::string_view name) {
    const Sampler* s = Find(name);
    return s ? s->lastCount : 0;
}

namespace {
// The process's resident memory, for when the allocator keeps no figures of its own (under a
// sanitizer, say).
int64_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second field of statm counts pages, so 2560 resident pages of 4096 bytes give 10485760.
    // If the file cannot be opened or parsed, the result is 0.
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}
}  // namespace

int64_t Profiler::TotalAllocatedMemory() {
    struct mallinfo2 m = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd, not in uordblks, so both
    // are needed.
    const int64_t used = static_cast<int64_t>(m.uordblks + m.hblkhd);
    return used > 0 ? used : ResidentBytes();
}

int64_t Profiler::TotalReservedMemory() {
    struct mallinfo2 m = mallinfo2();
    const int64_t held = static_cast<int64_t>(m.arena + m.hblkhd);
    return held > 0 ? held : ResidentBytes();
}

int64_t Profiler::TotalUnusedReservedMemory() {
    struct mallinfo2 m = mallinfo2();
    // Mapped blocks count the same in held and used bytes, so the free bytes of the arena are the
    // whole difference.
    return static_cast<int64_t>(m.fordblks);
}

void Profiler::EndFrame() {
    for (Sampler& s : Samplers()) {
        s.last = s.current;
        s.lastCpu = s.currentCpu;
        s.lastCount = s.currentCount;
        s.current = 0;
        s.currentCpu = 0;
        s.currentCount = 0;
    }
}

// Leaves names and the cpu flag in place, so ids kept by callers still work and CPU sampling stays
// on.
void Profiler::Reset() {
    for (Sampler& s : Samplers()) {
        s.current = s.last = 0;
        s.currentCpu = s.lastCpu = 0;
        s.currentCount = s.lastCount = 0;
        s.depth = 0;
    }
}

}  // namespace engine
