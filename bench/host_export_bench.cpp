// The host simulator exporting a model file of 10,000 part components, against the export of the
// same model in this process as the traversal benchmark makes it (bench/traversal_bench.cpp: a top
// model of 1,000 sub-assemblies of ten parts each, eight distinct parts of three surfaces of 968
// triangles in two colours). The host's run is the whole program: reading and checking the model
// file, putting it into the session, loading and starting the plug-in module, the Export command
// (file box, export, finished dialog, settings saved), stopping and unloading the module. The
// export in this process is exportScene on the same models, read from the same file beforehand.
//
// Each repetition times both, in alternating order; counters, per repetition and as the mean and
// median over them:
//  - ratio_host_export: the host's run over the export in this process (goal: at most 1.2);
//  - load_vs_export: the host's run without a command (the process started, the model file read
//    and put into the session, the module loaded, started, stopped and unloaded) over the export;
//  - MB: the scene file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "platform/host/model_file.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/SceneExport.h"
#include "tests/support/temporary_directory.h"

namespace {

constexpr int kPartComponents = 10000;
constexpr int kPartsPerSubassembly = 10;
constexpr int kDistinctParts = 8;
constexpr int kSurfacesPerPart = 3;
constexpr int kGridCells = 22;  // 2 x 22 x 22 = 968 triangles per surface

// A wavy square of cells x cells, two triangles per cell, with normals and parameters.
std::string gridMesh(int cells, double lift) {
  std::string vertices, normals, params, triangles;
  const int side = cells + 1;
  char number[96];
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const double u = double(i) / cells, v = double(j) / cells;
      std::snprintf(number, sizeof number, "%s[%.9g, %.9g, %.9g]", vertices.empty() ? "" : ", ",
                    50 * u, 50 * v, lift * u * v);
      vertices += number;
      normals += normals.empty() ? "[0, 0, 1]" : ", [0, 0, 1]";
      std::snprintf(number, sizeof number, "%s[%.9g, %.9g]", params.empty() ? "" : ", ", u, v);
      params += number;
    }
  }
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const int a = j * side + i, b = a + 1, c = a + side, d = c + 1;
      std::snprintf(number, sizeof number, "%s[%d, %d, %d], [%d, %d, %d]",
                    triangles.empty() ? "" : ", ", a, b, d, a, d, c);
      triangles += number;
    }
  }
  return "{\"vertices\": [" + vertices + "], \"normals\": [" + normals + "], \"params\": [" +
         params + "], \"triangles\": [" + triangles + "]}";
}

std::string placedAt(int id, const std::string& model, double x, double y) {
  char text[256];
  std::snprintf(text, sizeof text,
                "{\"id\": %d, \"component\": \"%s\", \"placement\": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, "
                "1, 0, %g, %g, 0, 1]}",
                id, model.c_str(), x, y);
  return text;
}

// The model file of partComponents part components.
std::string modelFile(int partComponents) {
  std::string models;
  for (int p = 0; p < kDistinctParts; ++p) {
    std::string surfaces;
    for (int s = 0; s < kSurfacesPerPart; ++s) {
      char appearance[96];
      std::snprintf(appearance, sizeof appearance, "{\"rgb\": [%g, %g, 0.5]}", s % 2 ? 0.8 : 0.2,
                    0.1 * p);
      surfaces += std::string(s ? ", " : "") + "{\"id\": " + std::to_string(s + 1) +
                  ", \"feature\": 1, \"appearance\": " + appearance +
                  ", \"mesh\": " + gridMesh(kGridCells, s + p) + "}";
    }
    models += "{\"name\": \"PART_" + std::to_string(p) +
              "\", \"type\": \"part\", \"outline\": [[0, 0, 0], [50, 50, 10]], "
              "\"features\": [{\"id\": 1}], \"surfaces\": [" +
              surfaces + "]},\n";
  }
  std::string module;
  for (int k = 0; k < kPartsPerSubassembly; ++k)
    module += (k ? ", " : "") +
              placedAt(k + 1, "PART_" + std::to_string(k % kDistinctParts), 60.0 * k, 0);
  models += "{\"name\": \"MODULE\", \"type\": \"assembly\", \"features\": [" + module + "]},\n";
  std::string top;
  for (int m = 0; m < partComponents / kPartsPerSubassembly; ++m)
    top += (m ? ",\n" : "") + placedAt(m + 1, "MODULE", 0, 60.0 * m);
  models += "{\"name\": \"PLANT\", \"type\": \"assembly\", \"features\": [" + top + "]}";
  return "{\"open\": \"PLANT\", \"models\": [\n" + models + "\n]}\n";
}

// vistrel_host on the model file in the folder, with its steps; whether every step did its job.
bool runHost(const std::string& folder, const std::string& model,
             std::initializer_list<const char*> steps) {
  std::vector<const char*> argv = {VISTREL_HOST_PROGRAM, model.c_str()};
  argv.insert(argv.end(), steps);
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(126);
    execv(VISTREL_HOST_PROGRAM, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// exportScene of the model file's models into scene; seconds. The session is filled beforehand,
// and the memory that earlier runs gave back is returned to the system first, so that this export
// meets fresh memory as the host's export in a new process does.
double exportInProcess(const std::string& model, const std::string& scene) {
  tk::session().reset();
  malloc_trim(0);
  host::loadModelFile(host::readModelFile(model));
  PluginState& state = *PluginState::instance();
  state.settings.exportPath = std::wstring(scene.begin(), scene.end());
  const double time = secondsOf([&] { exportScene(state); });
  tk::session().reset();  // the blocks the export gave back
  return time;
}

struct Times {
  double exportInProcess = 0;
  double hostExport = 0;  // the host's whole run with the Export command
  double hostLoad = 0;    // the host's whole run without a command
  bool done = true;
};

// The three, in an order that turns round from one repetition to the next.
Times measure(const std::string& folder, const std::string& model, const std::string& hostScene,
              const std::string& ownScene, bool exportFirst) {
  Times t;
  const auto host = [&] {
    t.hostExport = secondsOf([&] {
      t.done = runHost(folder, model, {"--export", hostScene.c_str()}) && t.done;
    });
    t.hostLoad = secondsOf([&] { t.done = runHost(folder, model, {}) && t.done; });
  };
  if (!exportFirst) host();
  t.exportInProcess = exportInProcess(model, ownScene);
  if (exportFirst) host();
  return t;
}

void BM_HostExportOfAModelFile(benchmark::State& state) {
  const int partComponents = static_cast<int>(state.range(0));
  static TemporaryDirectory folder("vistrel-host-bench");
  static WorkingDirectory inFolder(folder.path());  // for the settings file of the state here
  const std::string model = folder.file("plant.json");
  if (!std::filesystem::exists(model))
    std::ofstream(model, std::ios::binary) << modelFile(partComponents);
  const std::string hostScene = folder.file("host.vrz");
  const std::string ownScene = folder.file("own.vrz");

  static int repetition = 0;
  Times t;
  for (auto _ : state) {
    t = measure(folder.path(), model, hostScene, ownScene, repetition++ % 2 == 0);
    state.SetIterationTime(t.hostExport);
  }
  if (!t.done || std::filesystem::file_size(hostScene) != std::filesystem::file_size(ownScene))
    state.SkipWithError("the host's export is not the same scene file");
  state.counters["ratio_host_export"] = t.hostExport / t.exportInProcess;
  state.counters["load_vs_export"] = t.hostLoad / t.exportInProcess;
  state.counters["MB"] = double(std::filesystem::file_size(ownScene)) / 1e6;
  std::filesystem::remove(hostScene);
  std::filesystem::remove(ownScene);
}

BENCHMARK(BM_HostExportOfAModelFile)
    ->Arg(kPartComponents)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
