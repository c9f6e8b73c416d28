// Render and Update with the scripted user and the live stand-ins: what each sends before the
// model, which components carry geometry, the manual selection, animation, failed connections,
// golden transfers of the small assembly, and a transfer that the renderer did not receive whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginEntry.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/SceneExport.h"
#include "plugin/renderer/LiveTransfer.h"
#include "plugin/renderer/RendererConnection.h"
#include "plugin/ui/SettingsDialog.h"
#include "tests/export/export_fixture.h"
#include "tests/export/small_assembly.h"
#include "tests/live/live_test_support.h"
#include "tests/renderer/live_commands.h"
#include "tests/renderer/renderer_registry.h"
#include "tests/renderer/scripted_live.h"
#include "tests/support/call_hooks.h"
#include "tests/support/golden_file.h"
#include "tests/support/host_session.h"
#include "tests/support/plugin_state.h"

namespace {

using live_test::instanceList;
using live_test::waitFor;
using renderer_test::kWholeSmallAssembly;
using renderer_test::LiveCommands;
using renderer_test::objectsSent;
using renderer_test::smallAssemblyModel;

// Opens a part of one triangle in the host's window.
void openPart(const std::wstring& name) {
  tk::session().setCurrentModel(tk::session().addModel(trianglePart(name)));
}

// ---- The header -------------------------------------------------------------------------------

// What a live transfer sends before the model's group: three lines and the import options.
std::string livePreamble(const char* firstLine, bool update, int upAxis) {
  // The text runs into the opening of the top group, so it fits only a model named BRACKET. An
  // Update differs from a Render by the camera line; the caller chooses the first line.
  return std::string(firstLine) +
         "//---import:zun:1---\n"
         "// This is a Vistrel scene file\n"
         "\n"
         "load \"orvrtopt.so\" {\n"
         "  \"import_mode\" on,\n"
         "  \"import_merge_groups\" off,\n"
         "  \"import_merge_objects\" off,\n"
         "  \"import_adjust_environment\" on,\n" +
         (update ? "  \"import_adjust_camera\" off,\n" : "") +
         "  \"import_keep_original\" on,\n"
         "  \"import_up_vector\" " +
         std::to_string(upAxis) +
         ",\n"
         "  \"meter_scale\" 1000,\n"
         "  \"ext\" off,\n"
         "}\n"
         "\ngroup \"BRACKET\" {\n  flags 32768\n";
}

// Each command is run with exact surfaces on and off. Only the Render without them starts with the
// 4; an Update keeps the 7 whatever the setting.
TEST_F(LiveCommands, EachSendsItsHeaderAndImportOptionsBeforeTheTopGroup) {
  struct Case {
    const char* what;
    void (*command)(PluginState&);
    bool update;
    bool includeNURBS;
    const char* firstLine;
  } cases[] = {
      {"Render with exact surfaces", renderScene, false, true, "//---orvane:zun:7---\n"},
      {"Render without", renderScene, false, false, "//---orvane:zun:4---\n"},
      {"Update with exact surfaces", updateScene, true, true, "//---orvane:zun:7---\n"},
      {"Update without", updateScene, true, false, "//---orvane:zun:7---\n"},
  };
  openPart(L"BRACKET");
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state->settings.includeNURBS = c.includeNURBS;
    // The axis changes with each case, so a fixed value in the options would fail. The second case
    // sets axis 1 and is stored as transfer 2, which is why the preamble below takes number - 1.
    state->settings.upAxis = number;
    c.command(*state);
    const std::string scene = transfer(++number);
    const std::string preamble = livePreamble(c.firstLine, c.update, number - 1);
    EXPECT_EQ(scene.substr(0, preamble.size()), preamble);
    EXPECT_EQ(scene.find("//---id:1---"), std::string::npos);
    // The first line follows the setting and not the content: even with exact surfaces on, this
    // part sends no such geometry.
    EXPECT_EQ(scene.find("orvgeometry_nurbs.so"), std::string::npos);
    EXPECT_EQ(scene.substr(scene.size() - 2), "}\n");
  }
}

// ---- What carries geometry --------------------------------------------------------------------

TEST_F(LiveCommands, AManualUpdateAsksForThePicksBeforeTheRepresentationAndSendsWhatTheyName) {
  // Two representations: each run asks which one.
  ProMdl top = openSmallAssembly([](tk::Model& model) {
    if (model.name == L"ARM_ASSY") model.simpreps.push_back(tk::Simprep{6, L"ALL", 2, {}});
  });
  // Answers are scripted before the command that asks for them, because the command runs to its
  // end inside the call.
  tk::session().answerSimprepSelect({PROTK_OK, 5});
  renderScene(*state);
  ASSERT_EQ(objectsSent(transfer(1)), kWholeSmallAssembly);
  // The Render has recorded the stamps of what it sent. A different stamp marks LINK as changed,
  // and since both places share one model, one assignment changes both.
  smallAssemblyModel(top, {13}).versionStamp = "2";  // LINK, at both of its places
  state->settings.selectionMode = 1;

  // The picks come first: a cancelled choice of representation follows them and ends the run.
  tk::session().answerSelect({PROTK_OK, {}});
  tk::session().answerSimprepSelect({PROTK_CANCELLED, 0});
  updateScene(*state);
  // The Render asked for a representation but not for picks, so the Update accounts for the single
  // ProSelect call and for the second ProSimprepSelect call.
  EXPECT_EQ(tk::session().callCount("ProSelect"), 1);
  EXPECT_EQ(tk::session().callCount("ProSimprepSelect"), 2);
  EXPECT_FALSE(stored(2)) << "nothing is sent";
  EXPECT_FALSE(state->updateInProgress);
  EXPECT_NE(state->manualSelection, nullptr) << "the new picks stay";

  // ARM_ASSY, the top model, is in each list, even when nothing changed. LINK shows up in the
  // first step because the cancelled run sent nothing and so left it changed; its hidden second
  // place adds no object. Picking component 11 brings the GRIPPER inside it along. An empty list
  // of picks means no pick, whereas a list with one empty path picks the top model and counts as
  // one.
  struct Step {
    const char* what;
    std::vector<std::vector<int>> picks;
    std::vector<std::string> objects;
  } steps[] = {
      {"nothing picked: the changed visible component", {}, {"LINK", "ARM_ASSY"}},
      {"nothing changed", {}, {"ARM_ASSY"}},
      {"a sub-assembly picked", {{11}}, {"GRIPPER", "WRIST_ASSY", "ARM_ASSY"}},
      {"the top model picked: everything", {{}}, kWholeSmallAssembly},
  };
  // The Render stored transfer 1 and the cancelled Update none, so the steps read transfers 2 to 5
  // and the Render at the end is transfer 6.
  int number = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    tk::session().answerSelect({PROTK_OK, step.picks});
    tk::session().answerSimprepSelect({PROTK_OK, 5});
    updateScene(*state);
    EXPECT_EQ(objectsSent(transfer(++number)), step.objects);
    EXPECT_EQ(state->manualSelectionCount, static_cast<int>(step.picks.size()));
  }

  // A cancelled Update leaves no update in progress: the next Render sends everything.
  tk::session().answerSelect({PROTK_OK, {}});
  tk::session().answerSimprepSelect({PROTK_CANCELLED, 0});
  updateScene(*state);
  tk::session().answerSimprepSelect({PROTK_OK, 5});
  // The selection mode is still manual here, but it doesn't narrow a Render.
  renderScene(*state);
  EXPECT_EQ(objectsSent(transfer(++number)), kWholeSmallAssembly);
}

// Manual selection is on, yet a part has no components to choose from. The second Update sends
// BRACKET again although its stamp is the same, as the top model goes with each Update.
TEST_F(LiveCommands, AnUpdateOfAPartAsksForNoPicks) {
  openPart(L"BRACKET");
  state->settings.selectionMode = 1;
  int number = 0;
  for (int mode : {PROTK_MODE_PART, 2}) {
    SCOPED_TRACE(mode);
    tk::session().setMode(mode);
    updateScene(*state);
    EXPECT_EQ(objectsSent(transfer(++number)), std::vector<std::string>{"BRACKET"});
  }
  EXPECT_EQ(tk::session().callCount("ProSelect"), 0);
}

// The tracks stay in the plug-in's state between commands. The Export fills them, the Update sends
// them and leaves them there, and the Render drops them, so the Update has to come before the
// Render in this test.
TEST_F(LiveCommands, RenderSendsOnlyTheAnimationOfItsOwnPromptWhileUpdateKeepsIt) {
  openSmallAssembly();
  // An Export reads a frame file.
  state->settings.exportPath = L"scene.vrz";
  state->settings.promptForMechanism = true;
  answerAnimationPrompt();
  ASSERT_TRUE(exportScene(*state));
  // Without tracks in the exported file the checks below would prove nothing, hence the assertion.
  ASSERT_NE(fileText("scene.vrz").find("animation "), std::string::npos);
  // With the prompt off, the commands below open no animation dialog, so whatever animation they
  // send comes from the state.
  state->settings.promptForMechanism = false;

  updateScene(*state);
  EXPECT_NE(transfer(1).find("animation "), std::string::npos) << "Update keeps the tracks";
  renderScene(*state);
  EXPECT_EQ(transfer(2).find("animation "), std::string::npos);
  EXPECT_TRUE(state->animationTracks.empty());

  state->settings.promptForMechanism = true;
  // The dialog's script is set up anew for this Render, whose tracks must come from its own
  // prompt, as the state was just found empty.
  answerAnimationPrompt();
  renderScene(*state);
  EXPECT_NE(transfer(3).find("animation "), std::string::npos) << "its own prompt's tracks";
}

// ---- Failed connections -----------------------------------------------------------------------

TEST_F(LiveCommands, AFailedRenderPrintsFailedAndTheNextUpdateSendsEverything) {
  openSmallAssembly();
  renderScene(*state);
  ASSERT_EQ(objectsSent(transfer(1)), kWholeSmallAssembly);
  // The number of stamps after a good Render is the measure for the failed Update, which must not
  // lose them: they still describe what was last sent.
  const size_t stamps = state->componentVersions.size();
  renderer->kill();
  // An exit status of -1 stands for a renderer that is still running, so this makes sure that it
  // is gone before the commands look for one.
  ASSERT_NE(renderer->exitStatus(), -1);

  // With no renderer: Update ends without a word, keeping the stamps.
  testing::internal::CaptureStdout();
  updateScene(*state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(state->componentVersions.size(), stamps);

  testing::internal::CaptureStdout();
  renderScene(*state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed");
  // Unlike the Update, a failed Render drops the stamps. That makes each component count as
  // changed, so the next Update sends the whole assembly although no model was touched.
  EXPECT_TRUE(state->componentVersions.empty());
  EXPECT_FALSE(stored(2));

  startRendererAndWait();
  updateScene(*state);
  // Neither failed command stored anything, so this Update is transfer 2.
  EXPECT_EQ(objectsSent(transfer(2)), kWholeSmallAssembly);
}

TEST_F(LiveCommands, ARenderThatTheRendererDidNotReceiveWholeLeavesTheNextUpdateSendingEverything) {
  openSmallAssembly();
  // The renderer stops, and is killed once the Render has connected to it: the transfer is under
  // way (its bytes wait in the connection), and the Render waits for an answer that never comes.
  renderer->pause();
  // Written by the killer thread and read here after the join.
  std::atomic<bool> connected{false};
  // The kill needs a thread of its own, because renderScene blocks this one until the connection
  // breaks. Waiting for the connection first keeps the test from turning into one of a Render that
  // finds no renderer.
  std::thread killer([&] {
    connected = waitFor([&] { return live_test::connectedTo(port); });
    renderer->kill();
  });
  renderScene(*state);  // the host lives through it
  // The join comes before the assertion: a failed assertion returns at once, and destroying a
  // thread that is still joinable would end the process.
  killer.join();
  ASSERT_TRUE(connected) << "the Render never connected";
  renderer->exitStatus();
  // The port is remembered once the connection stands, even though the transfer fails; the empty
  // stamps alone tell that the scene did not arrive.
  EXPECT_EQ(state->lastSyncoraPort, port);
  EXPECT_TRUE(state->componentVersions.empty()) << "a transfer that did not get through";

  // The stopped renderer never took the connection: the new one stores the first transfer.
  startRendererAndWait();
  updateScene(*state);
  // startRendererAndWait has set port to the new renderer's, so this shows which of the two stored
  // the transfer.
  EXPECT_EQ(storedDescription(1)["port"], std::to_string(port));
  EXPECT_EQ(objectsSent(transfer(1)), kWholeSmallAssembly);
}

// ---- Golden transfers -------------------------------------------------------------------------

TEST_F(LiveCommands, TheSmallAssemblyRenderedAndThenUpdatedMatchesTheGoldenTransfers) {
  ProMdl top = openSmallAssembly();
  renderScene(*state);
  const std::string rendered = transfer(1);
  // Compared inside EXPECT_TRUE, so that a difference prints the short message and not both
  // scenes.
  EXPECT_TRUE(rendered == goldenText("tests/renderer/data/small_assembly_render.vrz", rendered))
      << "the Render differs from tests/renderer/data/small_assembly_render.vrz";

  // The path leads through component 11 of the top model to component 21 within it. Only this
  // model changes, so the WRIST_ASSY around it is not sent again.
  smallAssemblyModel(top, {11, 21}).versionStamp = "2";  // GRIPPER
  state->settings.promptForMechanism = true;
  // The frame file moves BASE and LINK, neither of which is among the objects that this Update
  // sends, so the golden text covers an animation of components whose geometry went earlier.
  answerAnimationPrompt();
  updateScene(*state);
  const std::string updated = transfer(2);
  EXPECT_EQ(objectsSent(updated), (std::vector<std::string>{"GRIPPER", "ARM_ASSY"}));
  EXPECT_TRUE(updated == goldenText("tests/renderer/data/small_assembly_update.vrz", updated))
      << "the Update differs from tests/renderer/data/small_assembly_update.vrz";
}

// ---- The settings dialog's buttons -------------------------------------------------------------

TEST_F(LiveCommands, TheSettingsDialogsUpdateAndRenderTransferOnlyAfterSavingTheNewValues) {
  // The animation dialog opens between the saving and the transfer, which gives the test a moment
  // to read the settings file. Cancelling it stops the transfer but not the saving.
  openPart(L"BRACKET");
  struct Case {
    const char* what;
    const char* button;
    const char* axis;
    int upAxis;
    const char* animationButton;  // the prompt is switched on: the animation dialog shows
    bool update;
    bool sent;
  } cases[] = {
      {"Render, animation cancelled", "Vistrel_Export", "zaxis", 2, "Vistrel_Animation_Cancel",
       false, false},
      {"Update, animation cancelled", "Vistrel_Update", "nxaxis", 3, "Vistrel_Animation_Cancel",
       true, false},
      {"Render", "Vistrel_Export", "nyaxis", 4, "Vistrel_Animation_Export", false, true},
      {"Update", "Vistrel_Update", "nzaxis", 5, "Vistrel_Animation_Export", true, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the case before must go, or its values could pass for newly saved ones.
    std::remove("vistrel_plugin_settings.xml");
    tk::session().scriptDialog(
        "Vistrel_Settings",
        {tk::DialogStep::check("Vistrel_Mechanism_Prompt_Check", true),
         tk::DialogStep::pick("Vistrel_Axis_Radiogroup", {c.axis}),
         tk::DialogStep::setNumber("stepbox", 0.57), tk::DialogStep::press(c.button)});
    // What the settings file holds when the transfer begins.
    std::string savedFirst;
    // If this dialog never opened, savedFirst would stay empty and the checks for the elements
    // would fail.
    tk::session().scriptDialog("Vistrel_Animation",
                               {tk::DialogStep::inspect([&](const tk::Dialog&) {
                                  savedFirst = fileText("vistrel_plugin_settings.xml");
                                }),
                                tk::DialogStep::press(c.animationButton)});
    showSettingsDialog(*state);

    // The quality is written with six decimals, so the 0.57 typed into the box is looked for as
    // 0.570000.
    for (const std::string& element :
         {std::string("<promptForMechanism>true</promptForMechanism>"),
          "<upAxis>" + std::to_string(c.upAxis) + "</upAxis>",
          std::string("<tessellationQuality>0.570000</tessellationQuality>")}) {
      EXPECT_NE(savedFirst.find(element), std::string::npos) << savedFirst;
    }
    if (!c.sent) {
      // The number moves on only when something is sent: both cancelled cases look for transfer 1,
      // which the third case then stores.
      EXPECT_FALSE(stored(number + 1)) << "nothing is sent";
      continue;
    }
    const std::string scene = transfer(++number);
    EXPECT_NE(scene.find("\"import_up_vector\" " + std::to_string(c.upAxis) + ","),
              std::string::npos);
    // Only the Update's options set the camera.
    EXPECT_EQ(scene.find("\"import_adjust_camera\" off") != std::string::npos, c.update);
  }
  EXPECT_TRUE(tk::session().dialog("Vistrel_Settings")->destroyed);
}

// ---- With a scripted live library -------------------------------------------------------------

class ScriptedCommands : public live_test::TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    // The registry leads to the scripted library in place of the live one, so these tests decide
    // what its calls answer and need no renderer process.
    registry_.replace(live_test::liveLibraryIn(ScriptedLive::folder()) +
                      renderer_test::installedRenderer(kProbe));
    tk::session().reset();
    workingDirectory_ = std::make_unique<WorkingDirectory>(folder_.path());
    state = freshPluginState();
    state->settings.includeNURBS = false;
  }
  void TearDown() override {
    deletePluginState();
    // The check has to come before the reset, which would wipe out what the test left behind in
    // the session.
    expectCleanSession();
    tk::session().reset();
    workingDirectory_.reset();
    TestFolder::TearDown();
  }

  // The plug-in's state is not owned by the fixture; deletePluginState frees it, and a test that
  // stops the plug-in itself must clear this pointer.
  PluginState* state = nullptr;

 private:
  std::unique_ptr<WorkingDirectory> workingDirectory_;
};

// Render and Update treat a transfer alike: the stamps are recorded only if the receiver confirms
// the whole of it, so that the next Update sends again what may be missing.
TEST_F(ScriptedCommands, ATransferNotReceivedWholeCountsAsNotSent) {
  openSmallAssembly();
  struct Case {
    const char* what;
    void (*command)(PluginState&);
    bool whole;
  } cases[] = {
      {"Render received whole", renderScene, true},
      {"Render not received whole", renderScene, false},
      {"Update received whole", updateScene, true},
      {"Update not received whole", updateScene, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLive live;
    // The first list shows no renderer and the second shows one at 5001, the one port that accepts
    // a connection.
    live.lists = {instanceList({}), instanceList({5001})};
    live.acceptedPorts = {5001};
    live.transferWhole = c.whole;
    // Emptied for each case, so that the count below comes from this run alone: five stamps, as
    // many as the names in kWholeSmallAssembly, or none.
    state->componentVersions.clear();
    c.command(*state);
    EXPECT_EQ(live.log().back(), "end_live");
    EXPECT_EQ(state->componentVersions.size(), c.whole ? 5u : 0u);
    EXPECT_EQ(live_library, nullptr) << "the live library is unloaded either way";
  }
}

TEST_F(ScriptedCommands, TheStopUnloadsALiveLibraryThatARenderLeftLoaded) {
  openSmallAssembly();
  ScriptedLive live;
  // The single list is empty, so the Render finds no port to connect to and never starts a
  // transfer.
  live.lists = {instanceList({})};  // no renderer answers
  testing::internal::CaptureStdout();
  renderScene(*state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed");
  // A finished transfer unloads the library, but a failed connection does not, which leaves this
  // to the stop.
  EXPECT_NE(live_library, nullptr) << "kept loaded after the failed connection";
  stopPlugin();
  // stopPlugin has deleted the state, as the last check confirms, so the fixture's pointer must
  // not be used again.
  state = nullptr;
  EXPECT_EQ(live_library, nullptr);
  EXPECT_EQ(PluginState::instancePointer, nullptr);
}

}  // namespace
