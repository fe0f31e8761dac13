#pragma once
// Frames timed one by one, summed up as counters: the median, where a steady cost shows, and the
// mean and the 99th and 99.9th percentiles, where a frame that waited shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

inline double Quantile(std::vector<double> v, int perMille) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * static_cast<size_t>(perMille) / 1000)];
}

inline double Mean(const std::vector<double>& v) {
    double t = 0;
    for (double x : v) t += x;
    return v.empty() ? 0 : t / static_cast<double>(v.size());
}

// `prefix`_us (the median), `prefix`_mean_us, `prefix`_p99_us, `prefix`_p999_us.
inline void FrameCounters(benchmark::State& state, const std::string& prefix, const std::vector<double>& us) {
    state.counters[prefix + "_us"] = Quantile(us, 500);
    state.counters[prefix + "_mean_us"] = Mean(us);
    state.counters[prefix + "_p99_us"] = Quantile(us, 990);
    state.counters[prefix + "_p999_us"] = Quantile(us, 999);
}

// The two halves of a side-by-side run, and the ratio of their medians (on / off).
inline void FrameCounters(benchmark::State& state, const std::vector<double>& off, const std::vector<double>& on) {
    FrameCounters(state, "off", off);
    FrameCounters(state, "on", on);
    const double a = Quantile(off, 500);
    state.counters["ratio"] = a > 0 ? Quantile(on, 500) / a : 0;
}

}  // namespace bench
