// Live transfers against exports of the same scene, measured in the same run.
//
// MeshLive: the part of about a million triangles sent through the live library's scene object
// to the renderer stand-in (connect, the part's calls, end_live, which waits until the renderer
// has stored the scene), against the same calls written to a scene file by orvScene_api_file.
// Counter ratio_live_file is the live time over the file time; the goal is at most 1.5. Each
// repetition reports its own ratio. Each side first does away with its previous output, as the
// writer truncates its file: the live round removes the renderer's last stored transfer.
//
// RenderAssembly: the plug-in's Render of an assembly of 1,000 part components (ten part models,
// each of two surfaces of 392 triangles in two colours) to the renderer stand-in, against the
// plug-in's Export of the same model to a scene file. Counter ratio_render_export; the goal is at
// most 1.5. The Render's start of a renderer is a program that does nothing, and a virtual clock
// takes the place of the seconds of its polls: each Render goes on at once to the running
// renderer at the port that the registry records, as a Render does when no new renderer answers
// in time. Its time is the plug-in's work and the transfer's, which ends when the renderer has
// stored the scene.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "bench/mesh_scene.h"
#include "bench/scratch_files.h"
#include "platform/live/instance_folder.h"
#include "platform/toolkit/session/session.h"
#include "platform/win32/impl/virtual_clock.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/SceneExport.h"
#include "plugin/renderer/LiveTransfer.h"
#include "plugin/renderer/RendererConnection.h"
#include "scene/orvLive_library.h"
#include "tests/support/temporary_directory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A renderer stand-in with its own registry, instance and output folders, and the live library
// loaded through the registry as the plug-in loads it; all gone with the object.
class LiveSetup {
 public:
  LiveSetup() {
    const std::string registry = folder_.file("registry.reg");
    // The live library of the build; for the Render, the program that does nothing as the
    // installed renderer, and the key of version 5 as the one under which ports are recorded.
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=\""
                            << LIVE_LIBRARY_DIR
                            << "\"\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n"
                               "\"VistrelVersion\"=\"Vistrel 5\"\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Vistrel 5]\n"
                               "\"CurrentVersion\"=\"5\"\n\"BinName\"=\""
                            << NO_OP_PROGRAM
                            << "\"\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\n"
                               "\"VistrelVersion\"=\"Vistrel 5\"\n";
    setenv("VISTREL_REGISTRY", registry.c_str(), 1);
    setenv("VISTREL_INSTANCE_DIR", folder_.file("instances").c_str(), 1);
    setenv("VISTREL_RENDERER_OUTPUT", folder_.file("output").c_str(), 1);
    setenv("VISTREL_RENDERER_PORT", "46001", 1);
    char* argv[] = {const_cast<char*>(RENDERER), nullptr};
    if (posix_spawn(&renderer_, RENDERER, nullptr, nullptr, argv, environ) != 0) return;
    for (int poll = 0; poll < 2000 && port_ == 0; ++poll) {
      const auto running = vistrel_live::runningInstances(folder_.file("instances"));
      if (!running.empty()) port_ = running[0].port;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    api_ = live_scene_api();
    if (api_) api_->set_id(1);
  }
  ~LiveSetup() {
    unload_live_library();
    if (renderer_ > 0) {
      kill(renderer_, SIGTERM);
      waitpid(renderer_, nullptr, 0);
    }
  }

  bool ready() const { return api_ && port_ > 0; }
  std::string filePath() const { return folder_.file("exported.vrz"); }
  // The renderer's stored transfer; each is removed before the next, so it is always the first.
  std::string storedPath() const { return folder_.file("output/transfer-0001.vrz"); }

  bool sendLive(const Mesh& mesh) {
    if (!api_->connect("127.0.0.1", port_, 1)) return false;
    writeMeshCalls(*api_, mesh);
    return api_->end_live();
  }
  void removeStored() const {
    fs::remove(storedPath());
    fs::remove(folder_.file("output/transfer-0001.txt"));
  }

 private:
  TemporaryDirectory folder_{"vistrel-live-bench"};
  pid_t renderer_ = -1;
  int port_ = 0;
  orvScene_api* api_ = nullptr;
};

void MeshLive(benchmark::State& state) {
  LiveSetup live;
  if (!live.ready()) {
    state.SkipWithError("no renderer stand-in or no live library");
    return;
  }
  const Mesh mesh(static_cast<int>(state.range(0)));
  exportMesh(live.filePath(), mesh);
  const std::string exported = readFile(live.filePath());
  if (!live.sendLive(mesh) || readFile(live.storedPath()) != exported) {
    state.SkipWithError("the live transfer did not store the export's bytes");
    return;
  }
  live.removeStored();
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
  bool whole = true;
  compareInterleaved(
      state, "live",
      [&] {
        live.removeStored();
        whole = live.sendLive(mesh) && whole;
      },
      "file", [&] { exportMesh(live.filePath(), mesh); }, exported.size());
  if (!whole) state.SkipWithError("a live transfer failed");
}
BENCHMARK(MeshLive)
    ->Arg(millionTriangleCells)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5);

// The mesh as the host hands it out.
tk::Mesh hostMesh(const Mesh& mesh) {
  tk::Mesh host;
  for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
    host.vertices.push_back({mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]});
    host.normals.push_back({mesh.normals[i], mesh.normals[i + 1], mesh.normals[i + 2]});
  }
  for (size_t i = 0; i + 1 < mesh.uvs.size(); i += 2)
    host.params.push_back({mesh.uvs[i], mesh.uvs[i + 1]});
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
    host.facets.push_back({mesh.triangles[i], mesh.triangles[i + 1], mesh.triangles[i + 2]});
  return host;
}

// An assembly of partCount part components over ten part models, opened in a fresh session.
void openAssembly(int partCount) {
  tk::session().reset();
  const tk::Mesh mesh = hostMesh(Mesh(14));
  std::vector<ProMdl> parts;
  for (int p = 0; p < 10; ++p) {
    tk::Model part;
    part.name = L"PART_" + std::to_wstring(p);
    part.type = PROTK_MDL_PART;
    part.outline = std::array<tk::Point, 2>{tk::Point{0, 0, 0}, tk::Point{100, 100, 5}};
    tk::Feature body;
    body.id = 1;
    part.features = {body};
    for (int s = 0; s < 2; ++s) {
      tk::Surface surface;
      surface.id = s + 1;
      surface.featureId = 1;
      surface.appearance = tk::Appearance{1, 0.1 * p, s ? 0.8 : 0.2, 0.5};
      surface.mesh = mesh;
      part.surfaces.push_back(surface);
    }
    parts.push_back(tk::session().addModel(part));
  }
  tk::Model top;
  top.name = L"PLANT";
  top.type = PROTK_MDL_ASSEMBLY;
  for (int c = 0; c < partCount; ++c) {
    tk::Feature component;
    component.id = c + 1;
    component.type = PROTK_FEAT_COMPONENT;
    component.component = parts[c % parts.size()];
    component.placement = tk::kIdentity;
    component.placement[12] = 110.0 * (c % 40);
    component.placement[13] = 110.0 * (c / 40);
    top.features.push_back(component);
  }
  tk::session().setCurrentModel(tk::session().addModel(top));
}

// The model inside the top group, from its first camera on: what the Render and the Export both
// write (their headers and the top group's flags differ).
std::string modelGroup(const std::string& scene) {
  const size_t camera = scene.find("camera \"");
  return camera == std::string::npos ? std::string() : scene.substr(camera);
}

void RenderAssembly(benchmark::State& state) {
  LiveSetup live;
  if (!live.ready()) {
    state.SkipWithError("no renderer stand-in or no live library");
    return;
  }
  unload_live_library();  // the Render loads it as the plug-in does
  int recorded = -1;
  for (int poll = 0; poll < 2000 && readSyncoraPorts(recorded) != kSyncoraPortsRead; ++poll)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  openAssembly(static_cast<int>(state.range(0)));
  PluginState& plugin = *PluginState::instance();
  plugin.settings.includeNURBS = false;
  plugin.settings.promptForMechanism = false;
  const std::string exported = live.filePath();
  plugin.settings.exportPath = std::wstring(exported.begin(), exported.end());
  const vistrel_win32::VirtualClock clock;

  exportScene(plugin);
  renderScene(plugin);
  const std::string file = readFile(exported);
  if (modelGroup(file).empty() || modelGroup(readFile(live.storedPath())) != modelGroup(file)) {
    state.SkipWithError("the Render did not carry the model that the Export wrote");
    return;
  }
  compareInterleaved(
      state, "render",
      [&] {
        live.removeStored();
        renderScene(plugin);
      },
      "export", [&] { exportScene(plugin); }, file.size());
  if (readFile(live.storedPath()).size() < file.size() / 2)
    state.SkipWithError("a Render did not get through");
  delete PluginState::instancePointer;
  PluginState::instancePointer = nullptr;
  tk::session().reset();
}
BENCHMARK(RenderAssembly)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5);

}  // namespace
