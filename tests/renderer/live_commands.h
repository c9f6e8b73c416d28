// The live commands' tests with the renderer stand-in: the fixture, in which Render and Update
// go to a renderer that the test starts, and what they share to judge the transfers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "plugin/renderer/RendererConnection.h"
#include "tests/export/export_fixture.h"
#include "tests/live/live_test_support.h"
#include "tests/renderer/renderer_registry.h"
#include "tests/renderer/scripted_live.h"
#include "tests/support/call_hooks.h"
#include "tests/support/host_session.h"
#include "tests/support/plugin_state.h"

namespace renderer_test {

// The names of the objects sent, in order: one per model whose geometry went.
inline std::vector<std::string> objectsSent(const std::string& scene) {
  return textsBetween(scene, "object \"", "\"");
}

// Every visible model of the small assembly with its geometry (the second LINK is hidden).
inline const std::vector<std::string> kWholeSmallAssembly = {"GRIPPER", "WRIST_ASSY", "BASE",
                                                             "LINK", "ARM_ASSY"};

// The small assembly's model placed by the component at path (ids from the top model).
inline tk::Model& smallAssemblyModel(ProMdl top, std::vector<int> path) {
  ProMdl model = top;
  for (int id : path) {
    for (const tk::Feature& feature : model->features) {
      if (feature.id == id) model = feature.component;
    }
  }
  return *model;
}

// A clean host session and a fresh state (exact surfaces off) in the test's folder, and one
// renderer stand-in running, whose port the registry records. The installed "renderer" that Render
// starts is a program that does nothing, and a virtual clock takes the place of the polls' seconds:
// every Render goes on at once to the running renderer at the registry's port, every Update to the
// running renderer.
class LiveCommands : public live_test::LiveFolder {
 protected:
  void SetUp() override {
    LiveFolder::SetUp();
    registry_.add(renderer_test::installedRenderer(kProbe) + renderer_test::portsOfVersion5());
    tk::session().reset();
    workingDirectory_ = std::make_unique<WorkingDirectory>(folder_.path());
    state = freshPluginState();
    // Exact surfaces add an object of their own to each colour: off, as in the export tests.
    state->settings.includeNURBS = false;
    restartClock();
    startRendererAndWait();
  }
  void TearDown() override {
    deletePluginState();
    expectCleanSession();
    tk::session().reset();
    clock_.reset();
    workingDirectory_.reset();
    LiveFolder::TearDown();
  }

  // A renderer stand-in, once it is listed and its port is in the registry: from now on the
  // renderer of the test, at port.
  live_test::Renderer& startRendererAndWait() {
    live_test::Renderer& started = startRenderer();
    renderer = &started;
    EXPECT_TRUE(live_test::waitFor([&] {
      int recorded = -1;
      const auto listed = running();
      return readSyncoraPorts(recorded) == kSyncoraPortsRead && !listed.empty() &&
             listed.back().port == recorded;
    })) << "no renderer came up";
    port = running().empty() ? 0 : running().back().port;
    return started;
  }

  // The scene bytes of a stored transfer, which must have ended whole.
  std::string transfer(int number) {
    EXPECT_EQ(storedDescription(number)["ended"], "whole") << "transfer " << number;
    return storedScene(number);
  }
  bool stored(int number) const { return std::ifstream(transferName(number) + ".txt").good(); }

  // The animation dialog, when the prompt is on, reads a frame file that moves BASE (12) and
  // LINK (13) of the small assembly over two frames.
  void answerAnimationPrompt() {
    std::ofstream("arm.fra") << "Mechanism run\nparts: 2\nframes: 2\n"
                                "MaFrame 1\n"
                                "Part: 1 (12) 1 0 0 0 1 0 0 0 1 0 0 0\n"
                                "Part: 1 (13) 0 1 0 -1 0 0 0 0 1 20 0 0\n"
                                "MaFrame 2\n"
                                "Part: 1 (12) 1 0 0 0 1 0 0 0 1 0 5 0\n"
                                "Part: 1 (13) 0 1 0 -1 0 0 0 0 1 20 0 5\n";
    tk::session().scriptDialog("Vistrel_Animation",
                               {tk::DialogStep::type("Vistrel_Animation_Inputpanel", L"arm.fra"),
                                tk::DialogStep::press("Vistrel_Animation_Export")});
  }

  // A new virtual clock in place of the one that has recorded every sleep so far.
  void restartClock() {
    clock_.reset();
    clock_ = std::make_unique<call_hooks::VirtualClock>();
  }

  PluginState* state = nullptr;
  live_test::Renderer* renderer = nullptr;
  int port = 0;

 private:
  std::unique_ptr<WorkingDirectory> workingDirectory_;
  std::unique_ptr<call_hooks::VirtualClock> clock_;
};

}  // namespace renderer_test
