// Filing a part's interface surfaces by their contours, for parts of 1,000 and 10,000 surfaces
// that all need it: every collected surface of a grid of quads has a twin in the interface data
// under an id that no collected surface has, and only that surface holds the twin's contour, so a
// walk over the collection would go half-way through it for each twin. The time per filed
// surface should not grow with the part: "vs_1000_surfaces" is that time over the one at 1,000
// surfaces, measured in the same run (at most 1.5 at 10,000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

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

  const auto start = std::chrono::steady_clock::now();
  fileSurfacesByContours(collection, &exact);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  const bool everyTwinFiled = exact.interfaceSurfaces.size() == size_t(surfaces);
  releaseExactSurfaces(&exact);
  return everyTwinFiled ? elapsed.count() : -1.0;
}

// Seconds per surface at 1,000 surfaces, averaged over at least half a second of runs.
double baselineSecondsPerSurface() {
  static const double perSurface = [] {
    fileTwins(kBaselineSurfaces);
    double total = 0.0;
    int runs = 0;
    while (total < 0.5 || runs < 5) {
      total += fileTwins(kBaselineSurfaces);
      ++runs;
    }
    return total / runs / kBaselineSurfaces;
  }();
  return perSurface;
}

void BM_ContourFiling(benchmark::State& state) {
  const int surfaces = static_cast<int>(state.range(0));
  const double baseline = baselineSecondsPerSurface();
  double total = 0.0;
  for (auto _ : state) {
    const double seconds = fileTwins(surfaces);
    if (seconds < 0) {
      state.SkipWithError("a twin was not filed");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double perSurface = total / static_cast<double>(state.iterations()) / surfaces;
  state.counters["ns_per_surface"] = perSurface * 1e9;
  state.counters["vs_1000_surfaces"] = perSurface / baseline;
}

BENCHMARK(BM_ContourFiling)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
