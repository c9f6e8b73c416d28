// The model walk exporting synthetic assemblies of 100, 1,000 and 10,000 part components into a
// scene file, as the Export command runs it. The top model holds sub-assemblies of ten parts each;
// every part has three surfaces of 968 triangles in two colours. The surfaces' meshes are made
// before anything is timed, so the host only hands them out.
//
// Counters, each ratio against a baseline timed next to it in every repetition:
//  - us_per_component: the export's time per part component;
//  - vs_100_components: that time over the one at 100 components, whose baseline exports as many
//    components in assemblies of 100 (goal: at most 1.3 at 10,000);
//  - vs_fwrite: the export's time over one plain fwrite of the same bytes to a file of its own
//    (goal: at most 2.0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "bench/scratch_files.h"
#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/ModelWalk.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "scene/orvScene_api_file.h"

namespace {

constexpr int kPartsPerSubassembly = 10;
constexpr int kDistinctParts = 8;
constexpr int kSurfacesPerPart = 3;
constexpr int kGridCells = 22;  // 2 x 22 x 22 = 968 triangles per surface

// A wavy square of cells x cells, two triangles per cell, with normals and parameters.
tk::Mesh gridMesh(int cells, double lift) {
  tk::Mesh mesh;
  const int side = cells + 1;
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const double u = double(i) / cells, v = double(j) / cells;
      mesh.vertices.push_back({50 * u, 50 * v, lift * u * v});
      mesh.normals.push_back({0, 0, 1});
      mesh.params.push_back({u, v});
    }
  }
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const int a = j * side + i, b = a + 1, c = a + side, d = c + 1;
      mesh.facets.push_back({a, b, d});
      mesh.facets.push_back({a, d, c});
    }
  }
  return mesh;
}

tk::Feature componentAt(int id, ProMdl model, double x, double y) {
  tk::Feature feature;
  feature.id = id;
  feature.type = PROTK_FEAT_COMPONENT;
  feature.component = model;
  feature.placement = tk::kIdentity;
  feature.placement[12] = x;
  feature.placement[13] = y;
  return feature;
}

// The assembly of partCount part components, added to a fresh session and opened.
ProMdl buildAssembly(int partCount) {
  tk::session().reset();
  std::vector<ProMdl> parts;
  for (int p = 0; p < kDistinctParts; ++p) {
    tk::Model part;
    part.name = L"PART_" + std::to_wstring(p);
    part.outline = std::array<tk::Point, 2>{tk::Point{0, 0, 0}, tk::Point{50, 50, 10}};
    tk::Feature body;
    body.id = 1;
    part.features = {body};
    for (int s = 0; s < kSurfacesPerPart; ++s) {
      tk::Surface surface;
      surface.id = s + 1;
      surface.featureId = 1;
      surface.appearance = tk::Appearance{1, s % 2 ? 0.8 : 0.2, 0.1 * p, 0.5};
      surface.mesh = gridMesh(kGridCells, s + p);
      part.surfaces.push_back(surface);
    }
    parts.push_back(tk::session().addModel(part));
  }
  tk::Model sub;
  sub.name = L"MODULE";
  sub.type = PROTK_MDL_ASSEMBLY;
  for (int k = 0; k < kPartsPerSubassembly; ++k)
    sub.features.push_back(componentAt(k + 1, parts[k % kDistinctParts], 60.0 * k, 0));
  ProMdl module = tk::session().addModel(sub);

  tk::Model top;
  top.name = L"PLANT";
  top.type = PROTK_MDL_ASSEMBLY;
  for (int m = 0; m < partCount / kPartsPerSubassembly; ++m)
    top.features.push_back(componentAt(m + 1, module, 0, 60.0 * m));
  ProMdl held = tk::session().addModel(top);
  tk::session().setCurrentModel(held);
  return held;
}

// One export of a fresh session's assembly of partCount components into path, as the Export
// command makes it; seconds. A fresh session, so that no export pays for blocks an earlier one
// gave back.
double exportOnce(int partCount, const std::string& path) {
  PluginState& state = *PluginState::instance();
  ProMdl top = buildAssembly(partCount);
  return secondsOf([&] {
    ComponentPathMap<ProSimprepAction> actions;
    TraversalContext root;
    root.simprepActions = &actions;
    resolveSimprep(top, root);
    state.componentVersions.clear();
    state.sceneTarget.file = std::fopen(path.c_str(), "wb+");
    state.sceneTarget.api = new orvScene_api_file(state.sceneTarget.file, true);
    state.sceneTarget.begin_group("PLANT");
    exportModelTree(state, top, PROTK_MODE_ASSEMBLY, root, "PLANT");
    state.sceneTarget.end_group();
    delete state.sceneTarget.api;
    state.sceneTarget.api = nullptr;
    state.sceneTarget.file = nullptr;
  });
}

constexpr int kBaselineParts = 100;

void BM_ExportAssembly(benchmark::State& state) {
  const int partCount = static_cast<int>(state.range(0));
  const std::string scene = scratchPath("traversal_scene");
  const std::string raw = scratchPath("traversal_raw");
  const std::string baselineScene = scratchPath("traversal_baseline");
  exportOnce(kBaselineParts, baselineScene);  // warms up
  exportOnce(partCount, scene);
  const std::string bytes = readFile(scene);
  InterleavedRatio perComponent;
  InterleavedRatio toFwrite;
  for (auto _ : state) {
    double exportSeconds = 0;
    perComponent.repeat(
        [&] {
          exportSeconds = exportOnce(partCount, scene);
          return exportSeconds / partCount;
        },
        [&] {
          // As many components on the baseline's side, so that both sides take about as long.
          double total = 0;
          for (int run = 0; run < partCount / kBaselineParts; ++run)
            total += exportOnce(kBaselineParts, baselineScene);
          return total / partCount;
        });
    toFwrite.repeat([&] { return exportOnce(partCount, scene); },
                    [&] { return secondsOf([&] { writeFile(raw, bytes); }); });
    state.SetIterationTime(exportSeconds);
  }
  tk::session().reset();
  for (const std::string& path : {scene, raw, baselineScene}) std::remove(path.c_str());
  state.counters["us_per_component"] = perComponent.medianMeasured() * 1e6;
  perComponent.report(state, "vs_100_components");
  toFwrite.report(state, "vs_fwrite");
}

BENCHMARK(BM_ExportAssembly)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
