// A live transfer against an export of the same scene calls, measured in the same run.
//
// MeshLive: the part of about a million triangles sent through the live library's scene object
// to the renderer stand-in (connect, the part's calls, end_live, which waits until the renderer
// has stored the scene), against the same calls written to a scene file by orvScene_api_file.
// Counter ratio_live_file is the live time over the file time; the goal is at most 1.5. Each
// repetition reports its own ratio. Each side first does away with its previous output, as the
// writer truncates its file: the live round removes the renderer's last stored transfer.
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
#include "scene/orvLive_library.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A renderer stand-in with its own registry, instance and output folders, and the live library
// loaded through the registry as the plug-in loads it; all gone with the object.
class LiveSetup {
 public:
  LiveSetup() {
    std::string pattern = (fs::temp_directory_path() / "vistrel-live-bench-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) return;
    dir_ = pattern;
    const std::string registry = dir_ + "/registry.reg";
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n\"VistrelActivePath\"=\""
                            << LIVE_LIBRARY_DIR << "\"\n";
    setenv("VISTREL_REGISTRY", registry.c_str(), 1);
    setenv("VISTREL_INSTANCE_DIR", (dir_ + "/instances").c_str(), 1);
    setenv("VISTREL_RENDERER_OUTPUT", (dir_ + "/output").c_str(), 1);
    setenv("VISTREL_RENDERER_PORT", "46001", 1);
    char* argv[] = {const_cast<char*>(RENDERER), nullptr};
    if (posix_spawn(&renderer_, RENDERER, nullptr, nullptr, argv, environ) != 0) return;
    for (int poll = 0; poll < 2000 && port_ == 0; ++poll) {
      const auto running = vistrel_live::runningInstances(dir_ + "/instances");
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
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  bool ready() const { return api_ && port_ > 0; }
  std::string filePath() const { return dir_ + "/exported.vrz"; }
  // The renderer's stored transfer; each is removed before the next, so it is always the first.
  std::string storedPath() const { return dir_ + "/output/transfer-0001.vrz"; }

  bool sendLive(const Mesh& mesh) {
    if (!api_->connect("127.0.0.1", port_, 1)) return false;
    writeMeshCalls(*api_, mesh);
    return api_->end_live();
  }
  void removeStored() const {
    fs::remove(storedPath());
    fs::remove(dir_ + "/output/transfer-0001.txt");
  }

 private:
  std::string dir_;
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

}  // namespace
