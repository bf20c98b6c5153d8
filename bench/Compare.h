#pragma once
// Ours beside a peer on the same input: each round runs ours, then the peer, so a change in
// the machine's load falls on both; the medians of the rounds are what a benchmark reports.
#include "bench/CpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Cost {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds, every thread (a child's whole run)
};

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One run of our own work in this process.
inline Cost ours(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processCpuSeconds() - cpu};
}

// One run of a peer program (negative times when it failed).
inline Cost peer(const std::vector<std::string>& argv)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = childCpuSeconds(argv, true);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {cpu < 0 ? -1 : wall, cpu};
}

// Rounds of ours then the peer (no peer: ours alone); the medians as the benchmark's counters:
// ours_s / ours_cpu_s, peer_s / peer_cpu_s and peer_over_ours (wall).
inline void compare(benchmark::State& state, int rounds, const std::function<Cost()>& mine,
                    const std::function<Cost()>& theirs = {})
{
    std::vector<double> wall, cpu, peerWall, peerCpu;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            const Cost a = mine();
            wall.push_back(a.wall);
            cpu.push_back(a.cpu);
            if (theirs) {
                const Cost b = theirs();
                peerWall.push_back(b.wall);
                peerCpu.push_back(b.cpu);
            }
        }
    }
    state.counters["ours_s"] = median(wall);
    state.counters["ours_cpu_s"] = median(cpu);
    if (theirs) {
        state.counters["peer_s"] = median(peerWall);
        state.counters["peer_cpu_s"] = median(peerCpu);
        state.counters["peer_over_ours"] = median(wall) > 0 ? median(peerWall) / median(wall) : 0;
    }
}

} // namespace bench
