// The plug-in's start and stop and its four commands as the host runs them: the registration with
// names, actions, access, icons and texts; the Export command's file box started from the last
// scene file, its finished dialog telling whether a complete scene file was written, and what it
// saves; a file box that chose no file leaving no trace.
#include "plugin/core/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin/core/PluginEntry.h"
#include "plugin/ui/ExportFinishedDialog.h"
#include "plugin/ui/SettingsDialog.h"
#include "tests/support/message_keys.h"
#include "tests/ui/dialog_fixture.h"

namespace {

using tk::ComponentKind;
using tk::DialogStep;

// Starts the plug-in before each test body, so the four commands are already registered there.
// Tests then run commands by name through the tk session, queue the user's answers beforehand, and
// read the outcome from the state, the saved settings file and the dialogs the session recorded.
class Commands : public DialogTest {
 protected:
  Commands() : DialogTest(kCommandKeys) {}

  void SetUp() override {
    DialogTest::SetUp();
    // Must follow the base set-up, because the start takes over the state that is already there;
    // the registration test checks this. A fatal failure here keeps the test body from running.
    ASSERT_EQ(0, startPlugin(1, argv_, "1", "tests", errorText_));
  }

  // The Export command as the host runs it, with the user's answer to its file box.
  tk::CommandRun exportWith(tk::FileBoxAnswer answer) {
    // Queued before the command starts, since the file box opens and is answered inside
    // runCommand.
    tk::session().answerFileBox(std::move(answer));
    return tk::session().runCommand("Vistrel Export");
  }

  // Needs at least one file box to have been requested, as back() has no meaning on an empty list.
  const tk::FileBoxRequest& lastFileBox() const { return tk::session().fileBoxRequests().back(); }

  // The finished dialog's text, and the path in the saved settings file ("" when none was saved).
  std::wstring finishedText() const {
    const tk::Dialog* dialog = tk::session().dialog("ExportFinished");
    return dialog ? dialog->find("ExportFinishedLabel")->text : L"(not shown)";
  }
  std::string savedExportPath() const {
    if (!settingsSaved()) return "";
    const std::string text = settingsText();
    // 12 is the length of the opening tag, so from lands on the first character of the path. With
    // <exportPath>C:/a</exportPath> the subtraction below leaves the 4 characters of C:/a.
    const size_t from = text.find("<exportPath>") + 12;
    return text.substr(from, text.find("</exportPath>") - from);
  }

 private:
  // A writable array, because argv holds pointers to non-const char, which a string literal does
  // not convert to.
  char program_[8] = "host";
  // Laid out as for main: with a count of 1, the entry after the last argument is null.
  char* argv_[2] = {program_, nullptr};
  ProLine errorText_ = {};
};

// ---- Registration -------------------------------------------------------------------------------

TEST_F(Commands, StartRegistersTheFourCommandsInOrderWithTheirActionsIconsAndTexts) {
  // The id column is a pointer to a member, so one loop can read a different field of the state
  // for each row.
  struct Expected {
    const char* name;
    ProCmdAction action;
    CommandId PluginState::*id;
    const char* icon;
    const char* labelKey;
    const char* helpKey;
    const char* description;
  } expected[] = {
      {"Vistrel Settings", onSettingsCommand, &PluginState::settingsCommandId, "vt_settings.gif",
       "vistrelSettings", "vistrelSettingsHelp", "Vistrel settings"},
      {"Vistrel Render", onRenderCommand, &PluginState::renderCommandId, "vt_render.gif",
       "vistrelRender", "vistrelRenderHelp", "Vistrel render"},
      {"Vistrel Export", onExportCommand, &PluginState::exportCommandId, "vt_export.gif",
       "vistrelExport", "vistrelExportHelp", "Vistrel export"},
      {"Vistrel Update", onUpdateCommand, &PluginState::updateCommandId, "vt_update.gif",
       "vistrelUpdate", "vistrelUpdateHelp", "Vistrel update"},
  };
  EXPECT_EQ(state, PluginState::instancePointer) << "the state that was there is used";
  // Comparing the whole list fixes the order and also catches an extra command, which the lookups
  // by name below would miss.
  EXPECT_EQ((std::vector<std::string>{"Vistrel Settings", "Vistrel Render", "Vistrel Export",
                                      "Vistrel Update"}),
            tk::session().commandNames());
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const tk::Command* command = tk::session().command(e.name);
    // Fatal, because the checks that follow dereference the pointer.
    ASSERT_NE(nullptr, command);
    // The id kept in the state has to be the very handle the session registered, not just a
    // non-null one.
    EXPECT_EQ(command, state->*e.id);
    EXPECT_EQ(e.action, command->action);
    EXPECT_EQ(commandAccess, command->access);
    EXPECT_EQ(2, command->priority);
    EXPECT_EQ(1, command->nonActiveWindows);
    EXPECT_EQ(0, command->accessoryWindows);
    EXPECT_EQ(e.icon, command->icon);
    EXPECT_TRUE(command->designated);
    EXPECT_EQ(e.labelKey, command->labelKey);
    EXPECT_EQ(e.helpKey, command->helpKey);
    EXPECT_EQ(e.description, command->description);
    EXPECT_EQ(L"vistrel_msg.txt", command->messageFile);
    // The project ships the icon: a GIF image in resource/.
    const std::string icon = fileText(std::string(VISTREL_SOURCE_DIR "/resource/") + e.icon);
    // A GIF of the 89a format starts with these six bytes.
    EXPECT_EQ("GIF89a", icon.substr(0, 6));
  }
  EXPECT_EQ(PROTK_ACCESS_AVAILABLE, commandAccess(0));
  EXPECT_EQ(PROTK_ACCESS_AVAILABLE, commandAccess(-1));
}

TEST_F(Commands, EveryTextTheyUseIsInTheShippedMessageFile) { expectKeysInShippedFile(); }

TEST_F(Commands, RegistrationGoesOnWhateverTheHostAnswers) {
  // Without the reset the four registrations made in SetUp would be counted too, giving 8 instead
  // of 4. It comes before failCall so that the failure is set on the fresh session.
  tk::session().reset();
  tk::session().failCall("ProCmdActionAdd", PROTK_FAILED);
  registerCommands(*state);
  EXPECT_EQ(4, tk::session().callCount("ProCmdActionAdd"));
  EXPECT_EQ(4, tk::session().callCount("ProCmdIconSet"));
  EXPECT_EQ(4, tk::session().callCount("ProCmdDesignate"));
  // The icons and texts went to handles that name no command.
  EXPECT_EQ(8u, tk::session().takeFaults().size());
}

// ---- Start and stop -----------------------------------------------------------------------------

TEST_F(Commands, StopDeletesTheStateOnceAndSavesNothing) {
  // Differs from the 1 expected after the restart, so a value that survived the stop would show.
  state->settings.upAxis = 4;
  stopPlugin();
  EXPECT_EQ(nullptr, PluginState::instancePointer);
  // A second stop finds no state and has to leave the pointer null.
  stopPlugin();
  EXPECT_EQ(nullptr, PluginState::instancePointer);
  EXPECT_FALSE(settingsSaved());
  // A command after the stop builds a state afresh, with the settings file read again.
  tk::session().scriptDialog("Vistrel_Settings", {DialogStep::press("Vistrel_Cancel")});
  // From the stop until the reassignment at the end, state still points at the deleted object, so
  // the checks go through instancePointer.
  EXPECT_EQ(0, tk::session().runCommand("Vistrel Settings").result);
  ASSERT_NE(nullptr, PluginState::instancePointer);
  EXPECT_EQ(1, PluginState::instancePointer->settings.upAxis);
  EXPECT_EQ(1, tk::session().dialogShowings("Vistrel_Settings"));
  // Gives the fixture the new object, so that nothing run after this body reaches the deleted one.
  state = PluginState::instancePointer;
}

// ---- The Export command -------------------------------------------------------------------------

TEST_F(Commands, TheFileBoxStartsFromTheLastSceneFile) {
  for (const FileBoxStartCase& c : fileBoxStartCases(L"C:\\scenes", L"car.vrz")) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    // Set anew for each case, as the start folder and name of the box come from this path.
    // Cancelling the box keeps the test to the request itself, with no export run.
    state->settings.exportPath = c.path;
    const tk::CommandRun run = exportWith(tk::FileBoxAnswer::cancel());
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(0, run.result);
    const tk::FileBoxRequest& box = lastFileBox();
    EXPECT_EQ("ProFileSave", box.function);
    EXPECT_EQ(L"Save as vrz", box.title);
    EXPECT_EQ(L"*.vrz", box.filter);
    EXPECT_EQ(c.folder, box.startFolder);
    EXPECT_EQ(c.name, box.startName);
  }
}

// Some failing answers carry a path as well. Such a path must not be taken over, because the
// status alone decides whether a file was chosen.
TEST_F(Commands, AFileBoxThatChoseNoFileLeavesNoTrace) {
  struct Case {
    const char* what;
    tk::FileBoxAnswer answer;
  } cases[] = {
      {"cancelled", tk::FileBoxAnswer::cancel()},
      {"failed, a path written", {PROTK_FAILED, L"D:\\half"}},
      {"failed, nothing written", {PROTK_FAILED, std::nullopt}},
      {"the host lacks it", {PROTK_UNAVAILABLE, L"D:\\x.vrz"}},
  };
  // A known path to start from, so that an answer taken over by mistake would replace it and fail
  // the comparison in the loop.
  state->settings.exportPath = L"C:\\scenes\\car.vrz";
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(0, exportWith(std::move(c.answer)).result);
    EXPECT_EQ(L"C:\\scenes\\car.vrz", state->settings.exportPath);
    EXPECT_FALSE(settingsSaved());
    EXPECT_EQ(nullptr, tk::session().dialog("ExportFinished"));
    EXPECT_TRUE(state->componentVersions.empty());
  }
  // Counted after the loop, so it covers all four answers together.
  EXPECT_EQ(0, tk::session().callCount("ProMdlCurrentGet")) << "nothing was exported";
}

// The three cases differ in whether a scene file appears, yet in all of them the chosen path is
// kept in the state and saved, and the finished dialog is shown.
TEST_F(Commands, ACompletedExportShowsWhetherTheSceneWasWrittenAndSavesTheChosenFile) {
  const std::string folder = directory_.string();
  struct Case {
    const char* what;
    // The paths differ between cases, so a file written by one cannot pass for the result of
    // another.
    std::string chosen;
    bool prompt;  // the animation dialog shows first, and is cancelled
    bool written;
  } cases[] = {
      {"written", folder + "/car.vrz", false, true},
      {"in a folder that does not exist", folder + "/none/car.vrz", false, false},
      {"the animation dialog cancelled", folder + "/cancelled.vrz", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the file saved by the case before, so savedExportPath reads what this case wrote.
    // Removing a file that is not there is no error.
    std::filesystem::remove(settingsFile());
    state->settings.promptForMechanism = c.prompt;
    // Scripted in every case, though the animation dialog shows just in the one that prompts.
    tk::session().scriptDialog("Vistrel_Animation",
                               {DialogStep::press("Vistrel_Animation_Cancel")});
    std::wstring shown;
    // Steps run in order, so the label is read while the dialog is up, before OK closes it. The
    // lambda writes to shown by reference, which therefore has to outlive the command run.
    tk::session().scriptDialog("ExportFinished", {DialogStep::inspect([&](const tk::Dialog& d) {
                                                    shown = d.find("ExportFinishedLabel")->text;
                                                  }),
                                                  DialogStep::press("ExportOk")});
    EXPECT_EQ(0,
              exportWith(tk::FileBoxAnswer::choose(std::wstring(c.chosen.begin(), c.chosen.end())))
                  .result);
    // Clears answers that were not used, such as the animation script in the first two cases, so
    // they do not reach the next case.
    tk::session().dropAnswers();

    EXPECT_EQ(c.written, std::filesystem::exists(c.chosen));
    // Texts appear here as their message key in angle brackets, so the comparison tells which
    // message was picked.
    EXPECT_EQ(c.written ? L"<vistrelExportFinishedLabel>" : L"<vistrelExportFailedLabel>", shown);
    EXPECT_EQ(c.chosen, savedExportPath());
    EXPECT_EQ(std::wstring(c.chosen.begin(), c.chosen.end()), state->settings.exportPath);

    // Built the same way whatever it says: a label and an OK button whose action gets no state.
    const tk::Dialog* dialog = tk::session().dialog("ExportFinished");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, dialog->activations);
    EXPECT_TRUE(dialog->destroyed);
    EXPECT_FALSE(dialog->resizingDisabled);
    // Fatal, because the two components are indexed next.
    ASSERT_EQ(2u, dialog->components.size());
    const tk::Component& label = dialog->components[0];
    EXPECT_EQ("ExportFinishedLabel", label.name);
    EXPECT_EQ(ComponentKind::Label, label.kind);
    EXPECT_TRUE(samePlacement(at(0, 0), label.placement));
    EXPECT_TRUE(label.attributes.empty());
    const tk::Component& ok = dialog->components[1];
    EXPECT_EQ("ExportOk", ok.name);
    EXPECT_EQ(ComponentKind::Pushbutton, ok.kind);
    EXPECT_EQ("", ok.parent);
    EXPECT_TRUE(samePlacement(at(1, 0), ok.placement));
    EXPECT_EQ(L"<vistrelOK>", ok.text);
    EXPECT_EQ(L"", ok.helpText);
    EXPECT_EQ(onExportFinishedOk, ok.activate.action);
    // The action is registered without application data, so it cannot depend on the plug-in's
    // state.
    EXPECT_EQ(nullptr, ok.activate.appData);
    EXPECT_EQ(0, dialog->exitStatus);
  }
}

TEST_F(Commands, TheSettingsCommandOpensTheSettingsDialogOnTheState) {
  // Clears the check box before pressing OK, so the run makes one change that can be followed.
  tk::session().scriptDialog("Vistrel_Settings", {DialogStep::check("Vistrel_NURBS_Check", false),
                                                  DialogStep::press("Vistrel_OK")});
  const tk::CommandRun run = tk::session().runCommand("Vistrel Settings");
  EXPECT_TRUE(run.ran);
  EXPECT_EQ(0, run.result);
  EXPECT_FALSE(state->settings.includeNURBS);
  // The change has to reach the settings file as well as the state checked above, which shows that
  // OK also saves.
  EXPECT_NE(std::string::npos, settingsText().find("<includeNURBS>false</includeNURBS>"));
}

}  // namespace
