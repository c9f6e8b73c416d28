// Reading a frame file of 20 moving components and writing their animation blocks into a scene
// file, at 10,000 and 100,000 frames against 1,000 frames. Both steps should cost the same per
// frame at every size: "vs_1000_frames" is the time per frame over that of the 1,000-frame file,
// timed next to it in each repetition (at most 1.3 at 100,000 frames); the baseline reads as many
// frames, from as many files of 1,000 frames as it takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/interleaved_ratio.h"
#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/MechanismAnimation.h"
#include "scene/orvScene_api_file.h"

namespace {

constexpr int kComponents = 20;
constexpr int kBaselineFrames = 1000;

// The assembly whose components 1 to 20 the frame files move, each at its own placement.
struct Mechanism {
  Mechanism() {
    tk::session().reset();
    tk::Model part;
    part.name = L"link";
    ProMdl link = tk::session().addModel(part);
    tk::Model assembly;
    assembly.name = L"mechanism";
    assembly.type = PROTK_MDL_ASSEMBLY;
    for (int id = 1; id <= kComponents; ++id) {
      tk::Feature component;
      component.id = id;
      component.type = PROTK_FEAT_COMPONENT;
      component.component = link;
      component.placement = tk::kIdentity;
      component.placement[12] = 10.0 * id;
      assembly.features.push_back(component);
    }
    top = tk::session().addModel(assembly);
    tk::session().setCurrentModel(top);
  }

  ProMdl top = nullptr;
  PluginState state;
};

Mechanism& mechanism() {
  static Mechanism held;
  return held;
}

// A frame file in a temporary file, made once per size: every component turns about z and
// slides along x from frame to frame.
FILE* frameFile(int frames) {
  static std::map<int, FILE*> files;
  FILE*& file = files[frames];
  if (file) return file;
  file = std::tmpfile();
  std::fprintf(file, "Mechanism frames\nparts: %d\nframes: %d\n", kComponents, frames);
  for (int f = 0; f < frames; ++f) {
    std::fprintf(file, "MaFrame %d\n", f + 1);
    for (int id = 1; id <= kComponents; ++id) {
      const double angle = 0.001 * f * id;
      const double c = std::cos(angle);
      const double s = std::sin(angle);
      std::fprintf(file, "Part: 1 (%d)\n%.6f %.6f 0\n%.6f %.6f 0\n0 0 1\n%.4f %.4f 0\n", id, c, s,
                   -s, c, 10.0 * id + 0.01 * f, 0.5 * id);
    }
  }
  std::fflush(file);
  return file;
}

// One reading of the file and one scene with every component's block; its time in seconds.
double readAndWrite(int frames) {
  Mechanism& m = mechanism();
  FILE* file = frameFile(frames);
  return secondsOf([&] {
    readFraAnimation(m.state, file);
    m.state.sceneTarget.api = new orvScene_api_file(std::fopen("/dev/null", "wb"), true);
    for (int id = 1; id <= kComponents; ++id) {
      ProAsmcomppath path = {};
      path.owner = m.top;
      path.comp_id_table[0] = id;
      path.table_num = 1;
      writeComponentAnimation(m.state, path, path, "link");
    }
    delete m.state.sceneTarget.api;
    m.state.sceneTarget.api = nullptr;
  });
}

void BM_FrameFileAnimation(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  frameFile(frames);
  frameFile(kBaselineFrames);
  readAndWrite(kBaselineFrames);  // warms up
  // As many frames on the baseline's side, so that both sides take about as long.
  const int baselineRuns = frames / kBaselineFrames;
  InterleavedRatio perFrame;
  for (auto _ : state) {
    const double seconds = perFrame.repeat([&] { return readAndWrite(frames) / frames; },
                                           [&] {
                                             double total = 0;
                                             for (int run = 0; run < baselineRuns; ++run)
                                               total += readAndWrite(kBaselineFrames);
                                             return total / kBaselineFrames / baselineRuns;
                                           });
    state.SetIterationTime(seconds * frames);
  }
  state.counters["ns_per_frame"] = perFrame.medianMeasured() * 1e9;
  perFrame.report(state, "vs_1000_frames");
}

BENCHMARK(BM_FrameFileAnimation)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
