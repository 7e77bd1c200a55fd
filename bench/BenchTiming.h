#pragma once
// Timing a round of a benchmark for the ratios it prints: the rounds of the operation and of its baseline are
// interleaved by the caller, so that both meet the same machine state.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace bench {

// The wall-clock seconds of one round.
template <typename F> double Seconds(F &&round)
{
    const auto start = std::chrono::steady_clock::now();
    round();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor seconds of one round: on a shared machine, for work that runs on this one thread.
template <typename F> double ProcessorSeconds(F &&round)
{
    const std::clock_t start = std::clock();
    round();
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

// The best of several timed rounds, each after its untimed preparation.
template <typename P, typename F> double BestSeconds(P &&prepare, F &&round, int rounds)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        best = std::min(best, Seconds(round));
    }
    return best;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
