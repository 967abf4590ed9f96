#pragma once

// Ours against a peer, measured alternately in one process: each round runs
// ours, then the peer, on the same work, and the case reports the medians
// over all rounds of the ratio and of either side's time. A busy machine
// slows both sides of a round alike, and the median drops the rounds that a
// burst of other work hit on one side only.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

// CPU time of the calling thread: time the scheduler gave to other work does
// not count.
inline double ThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// `ours` and `peer` each do the same work of `bytes` bytes once and return the
// seconds it took them. Sets the case's counters: ratio (ours' speed over the
// peer's, above 1 means ours is faster), ours_MB/s and peer_MB/s, each the
// median of `rounds` rounds; the case's time is ours' total.
template <class Ours, class Peer>
void CompareAlternately(benchmark::State& state, int rounds, double bytes, Ours ours, Peer peer)
{
    std::vector<double> ratios, oursSeconds, peerSeconds;
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < rounds; ++round) {
            const double o = ours();
            const double p = peer();
            ratios.push_back(p / o);
            oursSeconds.push_back(o);
            peerSeconds.push_back(p);
            total += o;
        }
        state.SetIterationTime(total);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["ours_MB/s"] = bytes / Median(oursSeconds) / 1e6;
    state.counters["peer_MB/s"] = bytes / Median(peerSeconds) / 1e6;
    state.counters["rounds"] = rounds;
}
