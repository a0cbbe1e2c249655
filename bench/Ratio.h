#pragma once

#include <benchmark/benchmark.h>

// A figure as a multiple of its floor: the run's time over `floorS`
// seconds an iteration.
inline void SetRatio(benchmark::State& state, const char* name, double floorS)
{
    state.counters[name] = benchmark::Counter(double(state.iterations()) * floorS,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
