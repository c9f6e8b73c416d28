// Two ways of doing the same work, timed in alternating order in every iteration so that both
// meet the same state of the machine, and reported as the ratio of the first to the second.
#ifndef VISTREL_BENCH_INTERLEAVED_COMPARISON_H
#define VISTREL_BENCH_INTERLEAVED_COMPARISON_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

template <typename F>
double seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counters: ratio_<a>_<b> (a's time over b's), <a>_ms_per_MB and <b>_ms_per_MB for the given
// bytes of output, and MB. The iteration time is a's.
template <typename A, typename B>
void compareInterleaved(benchmark::State& state, const std::string& aName, A&& a,
                        const std::string& bName, B&& b, size_t bytes) {
  double aTotal = 0, bTotal = 0;
  bool aFirst = true;
  for (auto _ : state) {
    double aTime, bTime;
    if (aFirst) {
      aTime = seconds(a);
      bTime = seconds(b);
    } else {
      bTime = seconds(b);
      aTime = seconds(a);
    }
    aFirst = !aFirst;
    aTotal += aTime;
    bTotal += bTime;
    state.SetIterationTime(aTime);
  }
  const double n = static_cast<double>(state.iterations());
  const double mb = static_cast<double>(bytes) / 1e6;
  state.counters["ratio_" + aName + "_" + bName] = aTotal / bTotal;
  state.counters[aName + "_ms_per_MB"] = 1e3 * aTotal / n / mb;
  state.counters[bName + "_ms_per_MB"] = 1e3 * bTotal / n / mb;
  state.counters["MB"] = mb;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

#endif
