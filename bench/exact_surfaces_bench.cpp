// The part geometry of one part of 16,000 exact surfaces against one of 1,000, with exact surfaces
// on: the triangle meshes, the interface data filed under the collected surfaces, and one "nurbs"
// object per surface with its trims and material, into a scene-file writer over /dev/null. The
// part is a grid of quads, 100 in a row; each quad is a flat B-spline patch with a mesh of two
// triangles and one contour of four edges, which it shares with its neighbours, each side with its
// own curve in its quad's (u, v) space.
//
// Counters, the ratio taken in every repetition from the two parts timed next to each other:
//  - us_per_surface: the time per surface of the larger part;
//  - vs_1000_surfaces: that time over the one of the part of 1,000 surfaces (goal: at most 1.3).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>

#include "bench/interleaved_ratio.h"
#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/PartGeometry.h"
#include "scene/orvScene_api_file.h"

namespace {

constexpr int kBaselineSurfaces = 1000;
constexpr int kColumns = 100;

using Uv = std::array<double, 2>;

tk::Curve segment(Uv from, Uv to) {
  tk::Curve curve;
  curve.knots = {0, 0, 1, 1};
  curve.points = {{from[0], from[1], 0}, {to[0], to[1], 0}};
  return curve;
}

// An edge between the quads of ids side0 and side1 (0: none), each side with its curve.
tk::Edge edge(int id, int side0, const tk::Curve& curve0, int side1, const tk::Curve& curve1) {
  tk::Edge e;
  e.id = id;
  e.surfaceIds = {side0, side1};
  e.curves[0] = curve0;
  if (side1) e.curves[1] = curve1;
  return e;
}

// rows x 100 quads of ids 1 on, row after row.
tk::Model gridPart(int surfaces) {
  const int rows = surfaces / kColumns;
  auto quad = [](int r, int c) { return 1 + r * kColumns + c; };
  auto horizontal = [](int r, int c) { return 1 + r * kColumns + c; };  // below row r
  auto vertical = [rows](int r, int c) {                                // left of column c
    return 1 + (rows + 1) * kColumns + r * (kColumns + 1) + c;
  };
  tk::Model part;
  part.name = L"GRID";
  part.outline = std::array<tk::Point, 2>{tk::Point{0, 0, 0}, tk::Point{100, 100, 1}};
  tk::Feature feature;
  feature.id = 1;
  part.features = {feature};
  // A quad's contour runs bottom (0,0)-(1,0), right, top, left (0,1)-(0,0) in its own (u, v).
  const tk::Curve bottom = segment({0, 0}, {1, 0}), right = segment({1, 0}, {1, 1}),
                  top = segment({1, 1}, {0, 1}), left = segment({0, 1}, {0, 0});
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int above = r < rows ? quad(r, c) : 0, below = r > 0 ? quad(r - 1, c) : 0;
      part.edges.push_back(above ? edge(horizontal(r, c), above, bottom, below, top)
                                 : edge(horizontal(r, c), below, top, 0, top));
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      const int after = c < kColumns ? quad(r, c) : 0, before = c > 0 ? quad(r, c - 1) : 0;
      part.edges.push_back(after ? edge(vertical(r, c), after, left, before, right)
                                 : edge(vertical(r, c), before, right, 0, right));
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      tk::Surface surface;
      surface.id = quad(r, c);
      surface.featureId = 1;
      surface.appearance = tk::Appearance{1, (r + c) % 2 ? 0.8 : 0.2, 0.4, 0.4};
      surface.shape.uKnots = {0, 0, 1, 1};
      surface.shape.vKnots = {0, 0, 1, 1};
      surface.shape.points = {{double(c), double(r), 0},
                              {double(c), double(r + 1), 0},
                              {double(c + 1), double(r), 0},
                              {double(c + 1), double(r + 1), 0}};
      tk::Mesh& mesh = surface.mesh.emplace();
      mesh.vertices = {{double(c), double(r), 0},
                       {double(c + 1), double(r), 0},
                       {double(c), double(r + 1), 0},
                       {double(c + 1), double(r + 1), 0}};
      mesh.normals.assign(4, {0, 0, 1});
      mesh.params = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      mesh.facets = {{0, 1, 3}, {0, 3, 2}};
      tk::Contour contour;
      contour.edgeIds = {horizontal(r, c), vertical(r, c + 1), horizontal(r + 1, c),
                         vertical(r, c)};
      surface.contours = {contour};
      part.surfaces.push_back(std::move(surface));
    }
  return part;
}

// The part of that many surfaces, made once and added to the session.
ProMdl part(int surfaces) {
  static std::map<int, ProMdl> parts;
  ProMdl& held = parts[surfaces];
  if (!held) held = tk::session().addModel(gridPart(surfaces));
  return held;
}

// One writing of the part's geometry, exact surfaces and all, per surface; seconds.
double secondsPerSurface(int surfaces) {
  PluginState& state = *PluginState::instance();
  state.settings.includeNURBS = true;
  ProMdl model = part(surfaces);
  const ProAsmcomppath path{model, {}, 0};
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  state.sceneTarget.api = new orvScene_api_file(std::fopen("/dev/null", "wb"), true);
  const double seconds = secondsOf(
      [&] { exportPartGeometry(state, model, path, path, nullptr, "GRID", identity, true); });
  delete state.sceneTarget.api;
  state.sceneTarget.api = nullptr;
  return seconds / surfaces;
}

void BM_ExactSurfaces(benchmark::State& state) {
  const int surfaces = static_cast<int>(state.range(0));
  tk::session().reset();
  secondsPerSurface(kBaselineSurfaces);  // warms up
  secondsPerSurface(surfaces);
  InterleavedRatio perSurface;
  for (auto _ : state)
    state.SetIterationTime(perSurface.repeat([&] { return secondsPerSurface(surfaces); },
                                             [&] { return secondsPerSurface(kBaselineSurfaces); }) *
                           surfaces);
  if (!tk::session().outstanding().empty() || !tk::session().faults().empty())
    state.SkipWithError("the export left blocks behind or misused the toolkit");
  state.counters["us_per_surface"] = perSurface.medianMeasured() * 1e6;
  perSurface.report(state, "vs_1000_surfaces");
}

BENCHMARK(BM_ExactSurfaces)
    ->Arg(16000)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
