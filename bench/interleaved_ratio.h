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
