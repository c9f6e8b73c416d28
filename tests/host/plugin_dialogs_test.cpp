// The host's scripted user against the plug-in's own dialogs: every value of --settings reaches
// the component it names, and the finished dialog of Export is read and closed as every user
// does, whichever text it shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/user_answers.h"
#include "plugin/ui/ExportFinishedDialog.h"
#include "plugin/ui/SettingsDialog.h"
#include "tests/ui/dialog_fixture.h"

namespace {

// With the texts of the shipped message file.
class PluginDialogs : public DialogTest {
 protected:
  PluginDialogs() : DialogTest({}) {}
  void SetUp() override {
    DialogTest::SetUp();
    tk::session().setTextDirectory(VISTREL_SOURCE_DIR "/text");
  }
};

TEST_F(PluginDialogs, EverySettingsValueReachesItsComponent) {
  struct Case {
    const char* values;
    double quality;
    int upAxis;
    int selectionMode;
    bool nurbs, materials, prompt;
    bool saved;
  } cases[] = {
      {"quality=0.57,materials=off,nurbs=off,prompt=on,axis=-z,selection=manual,press=OK",
       double(0.57f), 5, 1, false, false, true, true},
      {"slider=2900,axis=x,selection=automatic,nurbs=on,materials=on,prompt=off,press=OK",
       double(0.29f), 0, 0, true, true, false, true},
      {"quality=0.9,axis=y,press=Cancel", double(0.29f), 0, 0, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    std::filesystem::remove(settingsFile());
    tk::session().scriptDialog(host::kSettingsDialog, host::settingsScript(c.values));
    showSettingsDialog(*state);
    EXPECT_EQ(std::vector<std::string>{}, tk::session().faults()) << "a step found nothing";
    const PluginSettings& s = state->settings;
    EXPECT_EQ(c.quality, s.tessellationQuality);
    EXPECT_EQ(c.upAxis, s.upAxis);
    EXPECT_EQ(c.selectionMode, s.selectionMode);
    EXPECT_EQ(c.nurbs, s.includeNURBS);
    EXPECT_EQ(c.materials, s.separateMaterials);
    EXPECT_EQ(c.prompt, s.promptForMechanism);
    EXPECT_EQ(c.saved, settingsSaved());
  }
}

TEST_F(PluginDialogs, TheFinishedDialogIsReadAndClosed) {
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written);
    std::wstring shown;
    tk::session().scriptDialog(host::kExportFinishedDialog, host::exportFinishedScript(&shown));
    showExportFinishedDialog(written);
    EXPECT_EQ(
        written ? L"The scene file has been written." : L"No complete scene file was written.",
        shown);
    EXPECT_EQ(0, tk::session().dialog(host::kExportFinishedDialog)->exitStatus);
  }
}

}  // namespace
