// The whole Export of assemblies of 1,000, 10,000 and 100,000 part components, as the command
// runs it with the settings a new user has (exact surfaces on). The top model holds modules of ten
// part components; every module and every part is a model of its own, so the model grows with the
// components. A part has two surfaces of two colours, each a flat B-spline patch with a mesh of
// 32 triangles and one contour of four edges.
//
// BM_WholeExport, each ratio taken in every repetition from steps timed next to each other:
//  - us_per_component: the export's time per part component;
//  - vs_1000_components: that time over the one at 1,000 components (goal: at most 1.3);
//  - vs_replay: the export over a replay of the same scene calls, recorded once, into the same
//    writer on the same kind of file (goal: at most 1.3). The replay writes the export's bytes.
// BM_WholeExportLargePart: vs_replay of one part of a million triangles in two surfaces, where the
// work per triangle weighs, not the writer's flush per printed piece.
//
// BM_PeakMemory runs each size in a process of its own (this program with --peak-memory N), which
// reads its resident memory from /proc/self/status: before the model is built, once it is built
// (the memory the model takes in the host) and at its peak (VmHWM) after the export.
//  - model_MB, peak_MB: the model's memory, and the peak of model and export together;
//  - peak_vs_model: the one over the other (goal: at most 1.5);
//  - peak_KB_per_component: the peak per part component, which stays flat as the model grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "bench/scene_call_recording.h"
#include "bench/scratch_files.h"
#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/ModelWalk.h"
#include "plugin/export/OutputPrologue.h"
#include "plugin/export/SceneExport.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "scene/orvScene_api_file.h"

namespace {

constexpr int kPartsPerModule = 10;
constexpr int kBaselineParts = 1000;
constexpr int kCells = 4;             // 2 x 4 x 4 = 32 triangles per surface of a component
constexpr int kLargePartCells = 500;  // 2 x 2 x 500 x 500: a part of a million triangles

// A flat square patch of the part at height z: its B-spline, its mesh of cells x cells squares
// and its contour.
tk::Surface patch(int id, double z, int cells) {
  tk::Surface surface;
  surface.id = id;
  surface.featureId = 1;
  surface.appearance = tk::Appearance{1, id == 1 ? 0.8 : 0.1, 0.2, id == 1 ? 0.1 : 0.8};
  surface.shape.uKnots = {0, 0, 1, 1};
  surface.shape.vKnots = {0, 0, 1, 1};
  surface.shape.points = {{0, 0, z}, {0, 10, z}, {10, 0, z}, {10, 10, z}};
  tk::Mesh& mesh = surface.mesh.emplace();
  const int side = cells + 1;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double u = double(i) / cells, v = double(j) / cells;
      mesh.vertices.push_back({10 * u, 10 * v, z});
      mesh.normals.push_back({0, 0, 1});
      mesh.params.push_back({u, v});
    }
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const int a = j * side + i, b = a + 1, c = a + side, d = c + 1;
      mesh.facets.push_back({a, b, d});
      mesh.facets.push_back({a, d, c});
    }
  tk::Contour contour;
  for (int k = 0; k < 4; ++k) contour.edgeIds.push_back(id * 10 + k);
  surface.contours = {contour};
  return surface;
}

// The four edges of a patch's contour, each with its curve in the patch's (u, v) space.
void addPatchEdges(tk::Model& part, int surfaceId) {
  const std::array<double, 2> corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    tk::Edge edge;
    edge.id = surfaceId * 10 + k;
    edge.surfaceIds = {surfaceId, 0};
    tk::Curve curve;
    curve.knots = {0, 0, 1, 1};
    const auto& from = corners[k];
    const auto& to = corners[(k + 1) % 4];
    curve.points = {{from[0], from[1], 0}, {to[0], to[1], 0}};
    edge.curves[0] = curve;
    part.edges.push_back(std::move(edge));
  }
}

ProMdl addPart(int number, int cells = kCells) {
  tk::Model part;
  part.name = L"PART_" + std::to_wstring(number);
  part.outline = std::array<tk::Point, 2>{tk::Point{0, 0, 0}, tk::Point{10, 10, 1}};
  tk::Feature body;
  body.id = 1;
  part.features = {body};
  part.surfaces = {patch(1, 0, cells), patch(2, 1, cells)};
  addPatchEdges(part, 1);
  addPatchEdges(part, 2);
  return tk::session().addModel(std::move(part));
}

tk::Feature componentAt(int id, ProMdl model, double x, double y) {
  tk::Feature feature;
  feature.id = id;
  feature.type = PROTK_FEAT_COMPONENT;
  feature.component = model;
  feature.placement[12] = x;
  feature.placement[13] = y;
  return feature;
}

// The assembly of partCount part components in the session, each part and module a model.
ProMdl addAssembly(int partCount) {
  tk::Model top;
  top.name = L"PLANT_" + std::to_wstring(partCount);
  top.type = PROTK_MDL_ASSEMBLY;
  for (int m = 0; m < partCount / kPartsPerModule; ++m) {
    tk::Model module;
    module.name = L"MODULE_" + std::to_wstring(m);
    module.type = PROTK_MDL_ASSEMBLY;
    for (int k = 0; k < kPartsPerModule; ++k)
      module.features.push_back(componentAt(k + 1, addPart(m * kPartsPerModule + k), 12.0 * k, 0));
    top.features.push_back(
        componentAt(m + 1, tk::session().addModel(std::move(module)), 0, 12.0 * m));
  }
  return tk::session().addModel(std::move(top));
}

std::wstring widePath(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// One Export of the assembly into path, as the command makes it; seconds.
double exportOnce(ProMdl top, const std::string& path) {
  PluginState& state = *PluginState::instance();
  state.settings.exportPath = widePath(path);
  tk::session().setCurrentModel(top);
  bool written = false;
  const double seconds = secondsOf([&] { written = exportScene(state); });
  return written ? seconds : -1.0;
}

// The scene calls of the Export of the assembly, as exportScene makes them, into recording.
void recordExport(ProMdl top, SceneCallRecording& recording) {
  PluginState& state = *PluginState::instance();
  tk::session().setCurrentModel(top);
  ModelPrologue prologue;
  readModelPrologue(state, prologue);
  ComponentPathMap<ProSimprepAction> simprepActions;
  TraversalContext root;
  root.simprepActions = &simprepActions;
  resolveSimprep(prologue.model, root);
  state.componentVersions.clear();
  state.sceneTarget.api = &recording;
  writeOutputHeader(state, kSceneFileHeader);
  state.sceneTarget.begin_group(prologue.name);
  exportModelTree(state, prologue.model, prologue.mode, root, prologue.name);
  state.sceneTarget.end_group();
  state.sceneTarget.api = nullptr;
}

// The recording replayed into a scene-file writer over path, opened as Export opens its file;
// seconds.
double replayOnce(const SceneCallRecording& recording, const std::string& path) {
  return secondsOf([&] {
    orvScene_api* writer = new orvScene_api_file(std::fopen(path.c_str(), "wb+"), true);
    recording.replay(*writer);
    delete writer;
  });
}

// Records the scene calls of the model's Export, then writes the Export and the replay once
// each. False, with the benchmark skipped, when a call cannot be replayed, the Export fails, or
// the replay does not write the Export's bytes.
bool recordAndCompare(benchmark::State& state, ProMdl model, SceneCallRecording& recording,
                      const std::string& exported, const std::string& replayed) {
  recordExport(model, recording);
  if (!recording.complete() || exportOnce(model, exported) < 0) {
    state.SkipWithError("the export could not be recorded or written");
    return false;
  }
  replayOnce(recording, replayed);
  if (readFile(exported) != readFile(replayed)) {
    state.SkipWithError("the replay does not write the export's bytes");
    return false;
  }
  return true;
}

void BM_WholeExport(benchmark::State& state) {
  const int partCount = static_cast<int>(state.range(0));
  tk::session().reset();
  ProMdl baseline = addAssembly(kBaselineParts);
  ProMdl measured = partCount == kBaselineParts ? baseline : addAssembly(partCount);
  const std::string exported = scratchPath("export");
  const std::string replayed = scratchPath("replay");
  const std::string baselineFile = scratchPath("export_baseline");

  SceneCallRecording recording;
  exportOnce(baseline, baselineFile);  // warms up
  if (!recordAndCompare(state, measured, recording, exported, replayed)) return;

  InterleavedRatio perComponent;
  InterleavedRatio toReplay;
  int repetition = 0;
  for (auto _ : state) {
    // The export next to its replay and next to its baseline, which go first in turn.
    double exportSeconds = 0, baselineSeconds = 0, replaySeconds = 0;
    if (repetition++ % 2 == 0) {
      baselineSeconds = exportOnce(baseline, baselineFile);
      exportSeconds = exportOnce(measured, exported);
      replaySeconds = replayOnce(recording, replayed);
    } else {
      replaySeconds = replayOnce(recording, replayed);
      exportSeconds = exportOnce(measured, exported);
      baselineSeconds = exportOnce(baseline, baselineFile);
    }
    perComponent.add(exportSeconds / partCount, baselineSeconds / kBaselineParts);
    toReplay.add(exportSeconds, replaySeconds);
    state.SetIterationTime(exportSeconds);
  }
  tk::session().reset();
  for (const std::string& path : {exported, replayed, baselineFile}) std::remove(path.c_str());
  state.counters["us_per_component"] = perComponent.medianMeasured() * 1e6;
  perComponent.report(state, "vs_1000_components");
  toReplay.report(state, "vs_replay");
}

BENCHMARK(BM_WholeExport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The Export of one part of a million triangles, against the replay of its scene calls.
void BM_WholeExportLargePart(benchmark::State& state) {
  tk::session().reset();
  ProMdl part = addPart(0, kLargePartCells);
  const std::string exported = scratchPath("export_large");
  const std::string replayed = scratchPath("replay_large");
  SceneCallRecording recording;
  if (!recordAndCompare(state, part, recording, exported, replayed)) return;
  InterleavedRatio toReplay;
  for (auto _ : state)
    state.SetIterationTime(toReplay.repeat([&] { return exportOnce(part, exported); },
                                           [&] { return replayOnce(recording, replayed); }));
  tk::session().reset();
  for (const std::string& path : {exported, replayed}) std::remove(path.c_str());
  toReplay.report(state, "vs_replay");
}

BENCHMARK(BM_WholeExportLargePart)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Peak memory, in a process of its own per size ----

// A line "VmRSS:    123 kB" of /proc/self/status, in bytes.
double statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0) return std::atof(line.c_str() + length + 1) * 1024;
  return 0;
}

// Builds the assembly and exports it once; prints the resident bytes before the model, with the
// model, and at the peak.
int measurePeakMemory(int partCount) {
  const double before = statusBytes("VmRSS");
  ProMdl top = addAssembly(partCount);
  const double model = statusBytes("VmRSS");
  const std::string path = scratchPath("peak_memory");
  const bool written = exportOnce(top, path) >= 0;
  std::remove(path.c_str());
  const double peak = statusBytes("VmHWM");
  std::printf("%.0f %.0f %.0f\n", before, model, peak);
  return written ? 0 : 1;
}

void BM_PeakMemory(benchmark::State& state) {
  const int partCount = static_cast<int>(state.range(0));
  double before = 0, model = 0, peak = 0;
  for (auto _ : state) {
    const std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe --peak-memory " + std::to_string(partCount);
    FILE* child = popen(command.c_str(), "r");
    const bool read = child && std::fscanf(child, "%lf %lf %lf", &before, &model, &peak) == 3;
    if (!child || pclose(child) != 0 || !read) {
      state.SkipWithError("the measuring process failed");
      return;
    }
  }
  state.counters["model_MB"] = (model - before) / 1e6;
  state.counters["peak_MB"] = (peak - before) / 1e6;
  state.counters["peak_vs_model"] = (peak - before) / (model - before);
  state.counters["peak_KB_per_component"] = (peak - before) / 1e3 / partCount;
}

BENCHMARK(BM_PeakMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0)
    return measurePeakMemory(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
