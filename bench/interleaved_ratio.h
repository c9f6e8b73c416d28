// Ratios against a baseline timed next to the measured step. Every repetition runs both, back to
// back, and keeps the ratio of their figures; the baseline goes first in every other repetition.
// Whatever drifts over a run (other programs on the machine, the clock frequency, the caches of
// the file system) then meets both sides of one ratio alike, and shows as the ratios' spread
// instead of as a ratio. Each figure is reported as the median of its ratios with the lowest and
// the highest beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

// The seconds that step() takes.
template <class Step>
double secondsOf(Step&& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class InterleavedRatio {
 public:
  // One repetition: measured() and baseline(), each returning its figure (seconds, seconds per
  // unit, bytes ...), in this repetition's order. Returns the measured figure.
  template <class Measured, class Baseline>
  double repeat(Measured&& measured, Baseline&& baseline) {
    double m = 0.0;
    double b = 0.0;
    if (ratios_.size() % 2 == 0) {
      b = baseline();
      m = measured();
    } else {
      m = measured();
      b = baseline();
    }
    add(m, b);
    return m;
  }

  // A repetition whose two figures the caller took, next to each other.
  void add(double measured, double baseline);

  bool empty() const { return ratios_.empty(); }
  double median() const;
  double lowest() const;
  double highest() const;
  // The medians of the figures themselves.
  double medianMeasured() const;
  double medianBaseline() const;

  // Counters: name (the median ratio), name_min and name_max.
  void report(benchmark::State& state, const std::string& name) const;

 private:
  std::vector<double> measured_;
  std::vector<double> baselines_;
  std::vector<double> ratios_;
};

// Two ways of doing the same work that writes bytes of output, a and its baseline b, timed next
// to each other in every iteration. Counters: ratio_<a>_<b> (a's time over b's, with _min and
// _max), <a>_ms_per_MB and <b>_ms_per_MB (medians), and MB. The iteration time is a's.
template <typename A, typename B>
void compareInterleaved(benchmark::State& state, const std::string& aName, A&& a,
                        const std::string& bName, B&& b, size_t bytes) {
  InterleavedRatio aToB;
  for (auto _ : state)
    state.SetIterationTime(aToB.repeat([&] { return secondsOf(a); }, [&] { return secondsOf(b); }));
  const double mb = static_cast<double>(bytes) / 1e6;
  aToB.report(state, "ratio_" + aName + "_" + bName);
  state.counters[aName + "_ms_per_MB"] = 1e3 * aToB.medianMeasured() / mb;
  state.counters[bName + "_ms_per_MB"] = 1e3 * aToB.medianBaseline() / mb;
  state.counters["MB"] = mb;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
