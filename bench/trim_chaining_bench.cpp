// The chaining of the edge curves of one contour into its trim loop, 4,000 edges against 250: the
// edges of a closed polygon in (u, v), in shuffled order, as the host may visit them. Each curve
// is a record the host holds, made before the timing starts; the chaining reads each one's ends.
// The baseline chains 16 contours of 250 edges, as many edges as the contour it is set against.
//
// Counters, the ratio taken in every repetition from the two contours timed next to each other:
//  - ns_per_edge: the chaining's time per edge of the larger contour;
//  - vs_250_edges: that time over the one of the contour of 250 edges (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "platform/toolkit/session/session.h"
#include "plugin/export/TrimLoops.h"

namespace {

constexpr int kBaselineEdges = 250;

// A straight curve record from one corner of a polygon of n corners to the next.
ProCurvedata* side(int n, int k) {
  const double a = 2 * M_PI * k / n, b = 2 * M_PI * ((k + 1) % n) / n;
  double* knots = nullptr;
  ProPoint3d* points = nullptr;
  ProArrayAlloc(4, sizeof(double), 1, reinterpret_cast<void**>(&knots));
  ProArrayAlloc(2, sizeof(ProPoint3d), 1, reinterpret_cast<void**>(&points));
  knots[2] = knots[3] = 1;
  points[0][0] = std::cos(a);
  points[0][1] = std::sin(a);
  points[1][0] = std::cos(b);
  points[1][1] = std::sin(b);
  ProCurvedata* curve = nullptr;
  ProCurvedataAlloc(&curve);
  ProBsplinedataInit(1, knots, nullptr, points, 4, 2, curve);
  return curve;
}

// The chaining of `contours` polygons of n corners each, every one shuffled; seconds per edge.
// Negative when a loop did not close over every edge.
double secondsPerEdge(int n, int contours, std::mt19937& random) {
  std::vector<std::vector<ProCurvedata*>> curves(static_cast<size_t>(contours));
  for (std::vector<ProCurvedata*>& contour : curves) {
    for (int k = 0; k < n; ++k) contour.push_back(side(n, k));
    std::shuffle(contour.begin(), contour.end(), random);
  }
  std::vector<std::vector<ProCurvedata*>> loops(static_cast<size_t>(contours));
  const double seconds = secondsOf([&] {
    for (size_t i = 0; i < curves.size(); ++i) loops[i] = chainTrimCurves(curves[i]);
  });
  bool closed = true;
  for (const std::vector<ProCurvedata*>& loop : loops) {
    closed = closed && loop.size() == size_t(n);
    for (ProCurvedata* curve : loop) ProCurvedataMemoryFree(curve);
  }
  return closed ? seconds / n / contours : -1.0;
}

void BM_TrimChaining(benchmark::State& state) {
  const int edges = static_cast<int>(state.range(0));
  // As many edges on the baseline's side, so that both sides take about as long.
  const int baselineContours = edges / kBaselineEdges;
  tk::session().reset();
  std::mt19937 random(3);
  secondsPerEdge(kBaselineEdges, baselineContours, random);  // warms up
  InterleavedRatio perEdge;
  bool closed = true;
  for (auto _ : state) {
    auto timed = [&](int n, int contours) {
      const double seconds = secondsPerEdge(n, contours, random);
      closed = closed && seconds >= 0;
      return seconds;
    };
    state.SetIterationTime(
        std::max(0.0, perEdge.repeat([&] { return timed(edges, 1); },
                                     [&] { return timed(kBaselineEdges, baselineContours); })) *
        edges);
  }
  if (!closed || !tk::session().outstanding().empty()) {
    state.SkipWithError("a loop did not close, or curves were left behind");
    return;
  }
  state.counters["ns_per_edge"] = perEdge.medianMeasured() * 1e9;
  perEdge.report(state, "vs_250_edges");
}

BENCHMARK(BM_TrimChaining)
    ->Arg(4000)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
