/*
 * Collects pairs of figures with their ratios and reduces them to medians and extremes for a
 * benchmark's counters; with nothing added yet, each of these results is 0.
 */
#include "bench/interleaved_ratio.h"

#include <algorithm>

namespace {

// The middle value; of an even count, the mean of the two middle ones.
double medianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void InterleavedRatio::add(double measured, double baseline) {
  measured_.push_back(measured);
  baselines_.push_back(baseline);
  // Taken per pair, so median() is the median of the ratios, not the ratio of the medians: 2/1,
  // 3/2 and 10/4 give 2, while the medians 3 and 2 would give 1.5.
  ratios_.push_back(measured / baseline);
}

double InterleavedRatio::median() const { return medianOf(ratios_); }

double InterleavedRatio::lowest() const {
  return ratios_.empty() ? 0.0 : *std::min_element(ratios_.begin(), ratios_.end());
}

double InterleavedRatio::highest() const {
  return ratios_.empty() ? 0.0 : *std::max_element(ratios_.begin(), ratios_.end());
}

double InterleavedRatio::medianMeasured() const { return medianOf(measured_); }
double InterleavedRatio::medianBaseline() const { return medianOf(baselines_); }

void InterleavedRatio::report(benchmark::State& state, const std::string& name) const {
  state.counters[name] = median();
  state.counters[name + "_min"] = lowest();
  state.counters[name + "_max"] = highest();
}
