// Filing a part's interface surfaces by their contours, for parts of 1,000 and 10,000 surfaces
// that all need it: every collected surface of a grid of quads has a twin in the interface data
// under an id that no collected surface has, and only that surface holds the twin's contour, so a
// walk over the collection would go half-way through it for each twin. The time per filed
// surface should not grow with the part: "vs_1000_surfaces" is that time at 10,000 surfaces over
// the one at 1,000, timed next to it in each repetition (at most 1.3); the baseline files ten
// parts of 1,000 surfaces, as many surfaces as the part it is set against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include "bench/interleaved_ratio.h"
#include "platform/toolkit/session/session.h"
#include "plugin/export/ExactSurfaces.h"

namespace {

constexpr int kBaselineSurfaces = 1000;
constexpr int kColumns = 100;
constexpr int kTwinIds = 1000000;  // added to a surface's id for its twin in the interface data

// rows x 100 quads; each quad's contour is its bottom, right, top and left edge, shared with its
// neighbours.
const tk::Model& gridPart(int surfaces) {
  static std::map<int, tk::Model> parts;
  tk::Model& part = parts[surfaces];
  if (!part.surfaces.empty()) return part;
  const int rows = surfaces / kColumns;
  auto horizontal = [](int r, int c) { return 1 + r * kColumns + c; };
  auto vertical = [rows](int r, int c) {
    return 1 + (rows + 1) * kColumns + r * (kColumns + 1) + c;
  };
  part.name = L"GRID";
  tk::Feature feature;
  feature.id = 1;
  part.features = {feature};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      tk::Surface quad;
      quad.id = 1 + r * kColumns + c;
      quad.interfaceId = kTwinIds + quad.id;
      quad.featureId = 1;
      tk::Contour contour;
      contour.edgeIds = {horizontal(r, c), vertical(r, c + 1), horizontal(r + 1, c),
                         vertical(r, c)};
      quad.contours = {contour};
      part.surfaces.push_back(quad);
    }
  return part;
}

// One filing of every twin of a fresh part; its time in seconds, or a negative value when a twin
// was not filed.
double fileTwins(int surfaces) {
  tk::session().reset();
  ProMdl part = tk::session().addModel(gridPart(surfaces));
  SurfaceCollection collection;
  collection.owner = part;
  ProSolidSurfaceVisit(part, collectSurface, filterVisibleSurface, &collection);
  ExactSurfaces exact;
  readExactSurfaces(part, collection, &exact);
  exact.interfaceSurfaces.clear();

  const double seconds = secondsOf([&] { fileSurfacesByContours(collection, &exact); });

  const bool everyTwinFiled = exact.interfaceSurfaces.size() == size_t(surfaces);
  releaseExactSurfaces(&exact);
  return everyTwinFiled ? seconds : -1.0;
}

void BM_ContourFiling(benchmark::State& state) {
  const int surfaces = static_cast<int>(state.range(0));
  // As many surfaces on the baseline's side, so that both sides take about as long.
  const int baselineRuns = surfaces / kBaselineSurfaces;
  fileTwins(kBaselineSurfaces);  // warms up
  InterleavedRatio perSurface;
  bool everyTwinFiled = true;
  for (auto _ : state) {
    // A run that missed a twin gives a negative time.
    auto secondsPerSurface = [&](int count, int runs) {
      double total = 0;
      for (int run = 0; run < runs; ++run) {
        const double seconds = fileTwins(count);
        everyTwinFiled = everyTwinFiled && seconds >= 0;
        total += seconds;
      }
      return total / count / runs;
    };
    const double seconds =
        perSurface.repeat([&] { return secondsPerSurface(surfaces, 1); },
                          [&] { return secondsPerSurface(kBaselineSurfaces, baselineRuns); });
    state.SetIterationTime(std::max(seconds, 0.0) * surfaces);
  }
  if (!everyTwinFiled) {
    state.SkipWithError("a twin was not filed");
    return;
  }
  state.counters["ns_per_surface"] = perSurface.medianMeasured() * 1e9;
  perSurface.report(state, "vs_1000_surfaces");
}

BENCHMARK(BM_ContourFiling)
    ->Arg(10000)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
