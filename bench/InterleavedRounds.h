#pragma once

// Timing several measurements in turns: each one's median over rounds in which all of
// them run one after another, so that a machine that gets busier or quieter part way
// through slows or speeds every one of them alike.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench
{

/** Seconds per call of f, timed over enough calls to fill one round. */
inline double secondsPerCall (const std::function<void()>& f, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

inline double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** The seconds per call of each measurement: medians over interleaved rounds, each
    measurement run for a round's worth of calls as a warm-up first; calls per round from
    how long one call took then. spreads, when given, receives each one's spread over the
    rounds (the slowest round against the fastest, minus 1). */
inline std::vector<double> interleavedMedians (const std::vector<std::function<void()>>& measurements,
                                               int rounds = 15, double secondsPerRound = 0.02,
                                               std::vector<double>* spreads = nullptr)
{
    std::vector<int> calls;
    for (const auto& f : measurements)
    {
        const auto once = secondsPerCall (f, 1000);
        calls.push_back (std::max (1, (int) (secondsPerRound / once)));
    }

    std::vector<std::vector<double>> times (measurements.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t m = 0; m < measurements.size(); ++m)
            times[m].push_back (secondsPerCall (measurements[m], calls[m]));

    std::vector<double> medians;
    if (spreads != nullptr)
        spreads->clear();
    for (auto& t : times)
    {
        medians.push_back (median (t));
        if (spreads != nullptr)
        {
            const auto [fastest, slowest] = std::minmax_element (t.begin(), t.end());
            spreads->push_back (*fastest > 0.0 ? *slowest / *fastest - 1.0 : 0.0);
        }
    }
    return medians;
}

} // namespace bench
