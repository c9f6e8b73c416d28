// Soak: many Render and Update cycles against the renderer stand-in, in this process with the
// plug-in library, with what the process holds measured after a warm-up and at the end (flat:
// nothing leaked); the same with the renderer killed during every third transfer (the host goes
// on, the next command goes to a new renderer, and no transfer counts as sent that did not
// arrive); and renderers starting and ending while the plug-in reads the registry and the
// instance list (each read gives a whole old or a whole new value).
//
// Bounded in count and in time: VISTREL_SOAK_CYCLES cycles (default 20), and a test that has not
// done them within VISTREL_SOAK_SECONDS (default 120) stops and fails. CTest runs the short form;
// scripts/soak the long one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plugin/renderer/LiveTransfer.h"
#include "plugin/renderer/RendererConnection.h"
#include "scene/orvLive_library.h"
#include "tests/export/small_assembly.h"
#include "tests/renderer/live_commands.h"
#include "tests/soak/process_resources.h"

namespace {

using Clock = std::chrono::steady_clock;
using renderer_test::kWholeSmallAssembly;
using renderer_test::objectsSent;
using renderer_test::smallAssemblyModel;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Resident memory may grow this much from the warm-up to the end, for the allocator's own
// bookkeeping; a leak of a cycle's transfer or model repeats every cycle and goes far beyond.
constexpr size_t kResidentSlackKiB = 4096;

int environmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

const int kCycles = environmentNumber("VISTREL_SOAK_CYCLES", 20);
const auto kTimeLimit = std::chrono::seconds(environmentNumber("VISTREL_SOAK_SECONDS", 120));

// A square grid of n by n points in the plane, as one surface's mesh: with n = 300 a transfer of
// about 2.5 MB, long enough to be killed in the middle.
tk::Mesh gridMesh(int n) {
  tk::Mesh mesh;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      mesh.vertices.push_back({double(i), double(j), 0});
      mesh.normals.push_back({0, 0, 1});
      mesh.params.push_back({double(i) / n, double(j) / n});
      if (i + 1 < n && j + 1 < n) {
        mesh.facets.push_back({i * n + j, (i + 1) * n + j, i * n + j + 1});
        mesh.facets.push_back({(i + 1) * n + j, (i + 1) * n + j + 1, i * n + j + 1});
      }
    }
  }
  return mesh;
}

class Soak : public renderer_test::LiveCommands {
 protected:
  void SetUp() override {
    LiveCommands::SetUp();
    start_ = Clock::now();
  }

  // Whether the time is up; a test that runs out of it fails.
  bool outOfTime(int cyclesDone) {
    if (Clock::now() - start_ < kTimeLimit) return false;
    ADD_FAILURE() << "only " << cyclesDone << " of " << kCycles << " cycles within "
                  << kTimeLimit.count() << " seconds";
    return true;
  }

  // The small assembly opened in a fresh session, with a fresh clock. What the test's stand-ins
  // keep would grow with the cycles otherwise: the simulated host keeps every block that it
  // handed out, freed ones too, until its session is reset, so as to catch a second free or a use
  // after free, and the virtual clock every sleep. (The host also keeps each version stamp text
  // that it has handed out, so the cycles take their stamps from a few texts.)
  ProMdl reopenSmallAssembly(const std::function<void(tk::Model&)>& change = {}) {
    expectCleanSession();
    tk::session().reset();
    restartClock();
    return openSmallAssembly(change);
  }

  // The transfer that the renderer stored, whole and of the size it describes, then removed, so
  // that the next one is the first again.
  std::string takeTransfer() {
    const std::string scene = transfer(1);
    EXPECT_EQ(storedDescription(1)["bytes"], std::to_string(scene.size()));
    EXPECT_EQ(storedDescription(1)["port"], std::to_string(port));
    removeTransfer();
    return scene;
  }
  void removeTransfer() {
    std::filesystem::remove(transferName(1) + ".vrz");
    std::filesystem::remove(transferName(1) + ".txt");
  }

  // What this process holds once the processes that Render started (the program that does
  // nothing) are gone and collected, and the threads that waited for them have ended: the
  // renderers of the test are its only children then, and no thread but this one runs.
  ProcessResources settledResources() {
    ProcessResources now;
    live_test::waitFor([&] {
      now = ProcessResources::of(getpid());
      return now.children == runningRenderers() && now.threads == 1;
    });
    return now;
  }
  size_t runningRenderers() const {
    size_t count = 0;
    for (const auto& started : renderers_) count += started->running();
    return count;
  }

  // The figures of a run, and whether nothing grew from after the warm-up to the end.
  void expectFlat(const ProcessResources& start, const ProcessResources& end,
                  const std::string& what) {
    std::printf("%s\n  after the warm-up: %s\n  at the end:        %s\n", what.c_str(),
                start.text().c_str(), end.text().c_str());
    RecordProperty("resources_start", start.text());
    RecordProperty("resources_end", end.text());
    EXPECT_EQ(end.descriptors, start.descriptors) << "descriptors leaked";
    EXPECT_EQ(end.threads, start.threads) << "threads left running";
    EXPECT_EQ(end.children, start.children) << "processes left behind";
    EXPECT_EQ(end.zombies, 0u) << "processes never collected";
    // Under AddressSanitizer freed memory waits in its quarantine, so resident memory grows
    // without a leak there; its leak check at the end of the test judges the heap instead.
    if (!kSanitized) {
      EXPECT_LE(end.residentKiB, start.residentKiB + kResidentSlackKiB) << "memory leaked";
    }
  }

  Clock::time_point start_;
};

// ---- Render and Update ------------------------------------------------------------------------

TEST_F(Soak, RenderAndUpdateCyclesLeakNothing) {
  const char* const changed[] = {"GRIPPER", "LINK"};
  const std::vector<std::vector<int>> paths = {{11, 21}, {13}};
  auto cycle = [&](int number) {
    ProMdl top = reopenSmallAssembly();
    renderScene(*state);
    EXPECT_EQ(objectsSent(takeTransfer()), kWholeSmallAssembly) << "Render " << number;
    smallAssemblyModel(top, paths[number % 2]).versionStamp = "2";
    updateScene(*state);
    EXPECT_EQ(objectsSent(takeTransfer()),
              (std::vector<std::string>{changed[number % 2], "ARM_ASSY"}))
        << "Update " << number;
  };
  constexpr int kWarmUp = 3;
  for (int number = 0; number < kWarmUp; ++number) cycle(number);
  const ProcessResources start = settledResources();
  const size_t rendererStart = ProcessResources::of(renderer->processId()).descriptors;

  int cycles = 0;
  for (; cycles < kCycles && !outOfTime(cycles) && !HasFailure(); ++cycles) {
    cycle(kWarmUp + cycles);
  }
  const ProcessResources end = settledResources();
  expectFlat(start, end,
             "soak: " + std::to_string(cycles) + " cycles of a Render and an Update held");
  RecordProperty("cycles", cycles);
  EXPECT_EQ(ProcessResources::of(renderer->processId()).descriptors, rendererStart)
      << "the renderer leaked descriptors";
  EXPECT_EQ(cycles, kCycles);
}

// ---- The renderer killed ----------------------------------------------------------------------

// Every third transfer, a Render or an Update that sends the part of the large mesh, is killed
// two ways in turn: a renderer stopped before the command and killed once the command has
// connected (its bytes wait in the connection, the host waits for the answer), and a renderer
// running, killed once it has stored the first 64 KiB (the host is still sending).
TEST_F(Soak, ARendererKilledDuringEveryThirdTransferLosesNothing) {
  // The version stamps that the cycles gave LINK and BASE, kept when the model is opened anew;
  // each change turns one from "1" to "2" or back.
  std::map<std::wstring, std::string> stamps = {{L"LINK", "1"}, {L"BASE", "1"}};
  const tk::Mesh large = gridMesh(300);
  auto reopen = [&] {
    return reopenSmallAssembly([&](tk::Model& model) {
      if (stamps.count(model.name)) model.versionStamp = stamps[model.name];
      if (model.name == L"BASE") model.surfaces[0].mesh = large;
    });
  };
  auto touch = [&](ProMdl top, std::vector<int> path, const wchar_t* name) {
    stamps[name] = stamps[name] == "1" ? "2" : "1";
    smallAssemblyModel(top, path).versionStamp = stamps[name];
  };
  int kills = 0, cutOff = 0;
  // Whether the transfer before the next Update counted as sent; at first nothing has been sent.
  bool lastCounted = false;
  auto cycle = [&](int number) {
    ProMdl top = reopen();
    // An Update: everything when the killed transfer did not count, else nothing but the top.
    updateScene(*state);
    EXPECT_EQ(objectsSent(takeTransfer()),
              lastCounted ? std::vector<std::string>{"ARM_ASSY"} : kWholeSmallAssembly)
        << "the Update after kill " << kills;
    touch(top, {13}, L"LINK");
    updateScene(*state);
    EXPECT_EQ(objectsSent(takeTransfer()), (std::vector<std::string>{"LINK", "ARM_ASSY"}));

    const bool stopped = number % 2 == 0;
    const bool render = number % 4 < 2;
    if (stopped) renderer->pause();
    std::atomic<bool> commandDone{false};
    // (Looked at every tenth of a millisecond: a transfer of the large part takes a few.)
    std::thread killer([&] {
      auto due = [&] {
        if (commandDone) return true;
        if (stopped) return live_test::connectedTo(port);
        std::error_code missing;
        const auto size = std::filesystem::file_size(transferName(1) + ".vrz", missing);
        return !missing && size >= 64 * 1024;
      };
      while (!due()) std::this_thread::sleep_for(std::chrono::microseconds(100));
      renderer->kill();
    });
    if (render) {
      renderScene(*state);
    } else {
      touch(top, {12}, L"BASE");
      updateScene(*state);
    }
    commandDone = true;
    killer.join();
    const int status = renderer->exitStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the renderer ended otherwise than by the kill: wait status " << status;
    ++kills;

    // Counted as sent only if it arrived: stored whole, with all of its bytes.
    const bool counted = !state->componentVersions.empty();
    const bool arrived = stored(1) && storedDescription(1)["ended"] == "whole";
    if (!arrived) ++cutOff;
    EXPECT_FALSE(counted && !arrived) << "kill " << kills << ": a transfer counted as sent";
    if (stopped) {
      EXPECT_FALSE(counted || stored(1)) << "a stopped renderer received something";
    }
    removeTransfer();
    lastCounted = counted;
    startRendererAndWait();
  };

  // The warm-up takes each of the four kinds of killed transfer once.
  constexpr int kWarmUp = 4;
  for (int number = 0; number < kWarmUp; ++number) cycle(number);
  const ProcessResources start = settledResources();
  int cycles = 0;
  for (; cycles < kCycles && !outOfTime(cycles) && !HasFailure(); ++cycles) {
    cycle(kWarmUp + cycles);
  }
  const ProcessResources end = settledResources();
  expectFlat(start, end,
             "soak: " + std::to_string(kills) + " renderer kills survived (" +
                 std::to_string(kWarmUp) + " in the warm-up) in " +
                 std::to_string(kWarmUp + cycles) + " cycles of three transfers, " +
                 std::to_string(cutOff) + " of them cutting a transfer off");
  RecordProperty("kills", kills);
  RecordProperty("transfers_cut_off", cutOff);
  EXPECT_EQ(cycles, kCycles);
  EXPECT_GE(cutOff, (kills + 1) / 2) << "the kills of stopped renderers cut every transfer off";
}

// ---- Renderers starting and ending while the plug-in reads ------------------------------------

// A renderer of the churn: the ports it may take, when it started and when it was collected.
struct Churned {
  int firstPort;
  Clock::time_point started;
  std::optional<Clock::time_point> collected;
};

class Churn {
 public:
  void started(int firstPort) {
    std::lock_guard<std::mutex> lock(mutex_);
    renderers_.push_back({firstPort, Clock::now(), std::nullopt});
  }
  void collected(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    renderers_[index].collected = Clock::now();
  }
  // Whether a renderer that could have the port had started by to and, with running, had not
  // been collected before from.
  bool couldHold(int port, Clock::time_point from, Clock::time_point to, bool running) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Churned& renderer : renderers_) {
      if (port >= renderer.firstPort && port <= renderer.firstPort + 99 && renderer.started <= to &&
          (!running || !renderer.collected || *renderer.collected >= from)) {
        return true;
      }
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Churned> renderers_;
};

// What a reader found wrong, the first time, and how often it read.
struct ReaderFindings {
  std::atomic<long> reads{0};
  std::atomic<long> faults{0};
  std::mutex mutex;
  std::string first;
  void fault(const std::string& what) {
    if (faults++ == 0) {
      std::lock_guard<std::mutex> lock(mutex);
      first = what;
    }
  }
};

TEST_F(Soak, RenderersStartingAndEndingNeverTearWhatThePluginReads) {
  // A renderer that runs throughout: the fixture's would end after a minute without a
  // connection.
  Churn churn;
  churn.started(port);
  renderer->askToEnd();
  ASSERT_EQ(renderer->exitStatus(), 0);
  churn.collected(0);
  churn.started(firstPort_);
  startRenderer({{"VISTREL_RENDERER_IDLE_SECONDS", "1000000"}});
  const std::vector<int> listed = waitForRenderers(1);
  ASSERT_EQ(listed.size(), 1u);
  const int stable = listed[0];
  ReaderFindings registry, instances;
  std::atomic<bool> stop{false};

  // The registry keeps the port of the renderer that recorded last, also once it has ended.
  std::thread registryReader([&] {
    while (!stop) {
      const auto from = Clock::now();
      int recorded = -1;
      const int read = readSyncoraPorts(recorded);
      ++registry.reads;
      if (read != kSyncoraPortsRead) {
        registry.fault("readSyncoraPorts answered " + std::to_string(read));
      } else if (!churn.couldHold(recorded, from, Clock::now(), false)) {
        registry.fault("the registry's port " + std::to_string(recorded) + " is no renderer's");
      }
    }
  });
  std::thread instancesReader([&] {
    orvLive_instances* list = live_instances();
    if (!list) {
      instances.fault("no live library");
      return;
    }
    while (!stop) {
      const auto from = Clock::now();
      const char* text = list->instance_list();
      const auto to = Clock::now();
      ++instances.reads;
      const PortSet ports = parseInstanceList(text ? text : "", 5);
      if (ports.count(stable) == 0) instances.fault("the renderer running throughout not listed");
      for (int listed : ports) {
        if (!churn.couldHold(listed, from, to, true))
          instances.fault("port " + std::to_string(listed) + " listed, no renderer's then");
      }
    }
  });

  // Each cycle two renderers start at once and end, one killed, the other on SIGTERM or, every
  // third cycle, after its idle time.
  int cycles = 0;
  size_t index = 1;  // the renderers so far: the fixture's and the one that runs throughout
  for (; cycles < kCycles && !outOfTime(cycles); ++cycles) {
    const bool idle = cycles % 3 == 2;
    const int firstPorts[2] = {live_test::freePort(), live_test::freePort()};
    std::vector<live_test::Renderer*> pair;
    for (int firstPort : firstPorts) {
      churn.started(firstPort);
      std::map<std::string, std::string> settings = {
          {"VISTREL_RENDERER_PORT", std::to_string(firstPort)}};
      if (idle && pair.size() == 1) settings["VISTREL_RENDERER_IDLE_SECONDS"] = "0.3";
      pair.push_back(&startRenderer(settings));
    }
    EXPECT_TRUE(live_test::waitFor([&] { return running().size() == 3; })) << "cycle " << cycles;
    pair[0]->kill();
    if (!idle) pair[1]->askToEnd();
    const int killed = pair[0]->exitStatus();
    EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    churn.collected(++index);
    EXPECT_EQ(pair[1]->exitStatus(), 0) << (idle ? "after its idle time" : "on SIGTERM");
    churn.collected(++index);
  }
  stop = true;
  registryReader.join();
  instancesReader.join();
  std::printf(
      "soak: %d cycles of two renderers starting and ending; %ld registry reads, %ld "
      "instance lists read\n",
      cycles, registry.reads.load(), instances.reads.load());
  RecordProperty("cycles", cycles);
  EXPECT_EQ(registry.faults, 0) << registry.first;
  EXPECT_EQ(instances.faults, 0) << instances.first;
  EXPECT_GT(registry.reads, cycles);
  EXPECT_GT(instances.reads, cycles);
  EXPECT_EQ(cycles, kCycles);
}

}  // namespace
