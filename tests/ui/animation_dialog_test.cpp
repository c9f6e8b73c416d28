// The animation dialog as the host's dialog toolkit stand-in records it, driven by its scripted
// user: what is built, where Browse starts the file box, and what Export and Cancel leave behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plugin/ui/AnimationDialog.h"
#include "tests/support/message_keys.h"
#include "tests/ui/dialog_fixture.h"

namespace {

namespace fs = std::filesystem;
using tk::ComponentKind;
using tk::DialogStep;

const char* const kDialog = "Vistrel_Animation";
const char* const kPanel = "Vistrel_Animation_Inputpanel";
const char* const kBrowse = "Vistrel_Animation_Browse";
const char* const kExport = "Vistrel_Animation_Export";
const char* const kCancel = "Vistrel_Animation_Cancel";

// One component moves between two frames, so reading the file gives one track of two frames.
const char kFrameFile[] =
    "parts: 1\nframes: 2\n"
    "MaFrame 1\nPart: 1 (5) 1 0 0 0 1 0 0 0 1 0 0 0\n"
    "MaFrame 2\nPart: 1 (5) 1 0 0 0 1 0 0 0 1 10 0 0\n";

// Gives the dialog's message keys to the base fixture, which supplies the state, the directory and
// the checks on saved settings that the tests use.
class AnimationDialog : public DialogTest {
 protected:
  AnimationDialog() : DialogTest(kAnimationDialogKeys) {}

  // The script has to be in place first, because the whole dialog runs inside showAnimationDialog.
  // The result is true after Export and false after Cancel, a closed window or a dialog that never
  // opened.
  bool show(tk::DialogScript script) {
    tk::session().scriptDialog(kDialog, std::move(script));
    return showAnimationDialog(*state);
  }

  void writeFrameFile(const fs::path& path) {
    // Creates the folders in the path first, since opening a stream for writing does not create
    // them.
    fs::create_directories((directory_ / path).parent_path());
    std::ofstream(directory_ / path) << kFrameFile;
  }

  // Reads the session's record of the dialog, which is still there after the dialog has closed. It
  // needs a dialog that was built, because the record is null when no dialog was created.
  static const tk::Component& component(const char* name) {
    return *tk::session().dialog(kDialog)->find(name);
  }
};

TEST_F(AnimationDialog, IsBuiltComponentByComponent) {
  // A null of the callback's type, for the components that have no action.
  DialogAction none = nullptr;
  using Attributes = std::map<std::string, double>;
  const Attributes unattached = {{"unattachedLeft", 1}, {"unattachedRight", 1}};
  // The components are listed so that each layout comes before the parts placed in it. A text in
  // angle brackets is a message key, which shows which key was looked up whatever the shipped
  // wording is.
  const std::vector<ExpectedComponent> expected = {
      {"Vistrel_Animation_Label", ComponentKind::Label, "", at(0, 0), L"<vistrelAnimationLabel>",
       L"", unattached, none},
      {"Vistrel_Animation_Layout", ComponentKind::Layout, "", at(1, 0), L"", L"", {}, none},
      {kPanel,
       ComponentKind::Inputpanel,
       "Vistrel_Animation_Layout",
       at(0, 0),
       L"",
       L"",
       {{"inputType", 1}, {"maxLength", 260}},
       none},
      {kBrowse,
       ComponentKind::Pushbutton,
       "Vistrel_Animation_Layout",
       at(0, 1),
       L"<vistrelBrowse>",
       L"",
       {},
       onAnimationBrowse},
      {"Vistrel_OK_Separator", ComponentKind::Separator, "", at(2, 0), L"", L"", {}, none},
      {"Vistrel_Animation_OK_Layout", ComponentKind::Layout, "", at(3, 0), L"", L"", unattached,
       none},
      {kExport,
       ComponentKind::Pushbutton,
       "Vistrel_Animation_OK_Layout",
       at(0, 0),
       L"<vistrelOk>",
       L"<vistrelAnimationExportHelp>",
       {},
       onAnimationExport},
      {kCancel,
       ComponentKind::Pushbutton,
       "Vistrel_Animation_OK_Layout",
       at(0, 1),
       L"<vistrelCancel>",
       L"<vistrelCancel>",
       {},
       onAnimationCancel},
  };

  // Pressing Cancel is enough, as the components are built before the script's first step runs.
  EXPECT_FALSE(show({DialogStep::press(kCancel)}));

  expectBuilt(kDialog, expected);
}

TEST_F(AnimationDialog, EveryTextItUsesIsInTheShippedMessageFile) { expectKeysInShippedFile(); }

TEST_F(AnimationDialog, ThePanelStartsWithTheStoredPath) {
  // The path is longer than the buffer on purpose. Of its 1500 characters 1023 reach the panel,
  // and the last place goes to the terminator.
  const std::wstring longPath(1500, L'p');
  struct Case {
    std::wstring fraPath;
    std::wstring panel;
  } cases[] = {
      {L"", L""},
      {L"C:\\frames\\run.fra", L"C:\\frames\\run.fra"},
      {longPath, longPath.substr(0, 1023)},  // through the buffer of 1024
  };
  for (const Case& c : cases) {
    // The trace takes at most 40 characters, so the long path does not flood a failure message.
    SCOPED_TRACE(
        std::string(c.fraPath.begin(), c.fraPath.begin() + std::min<size_t>(40, c.fraPath.size())));
    state->setFraPath(c.fraPath);
    show({DialogStep::press(kCancel)});
    EXPECT_EQ(c.panel, component(kPanel).value);
  }
}

TEST_F(AnimationDialog, BrowseStartsTheFileBoxFromTheStoredPath) {
  // The session keeps the requests of all passes, so pass n must find exactly n of them. A Browse
  // that opened no file box, or two, breaks the count.
  size_t shown = 0;
  for (const FileBoxStartCase& c : fileBoxStartCases(L"C:\\frames", L"run.fra")) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.begin() + std::min<size_t>(40, c.path.size())));
    state->setFraPath(c.path);
    show({DialogStep::press(kBrowse), DialogStep::press(kCancel)});
    const std::vector<tk::FileBoxRequest>& requests = tk::session().fileBoxRequests();
    // This also guards back() below, which needs at least one request.
    ASSERT_EQ(++shown, requests.size());
    const tk::FileBoxRequest& request = requests.back();
    EXPECT_EQ("ProFileOpen", request.function);
    EXPECT_EQ(L"Locate .fra animation", request.title);
    EXPECT_EQ(L"*.fra", request.filter);
    EXPECT_EQ(c.folder, request.startFolder);
    EXPECT_EQ(c.name, request.startName);
  }
}

TEST_F(AnimationDialog, OnlyAChosenFileReachesThePanel) {
  struct Case {
    const char* what;
    // The failed answer carries a path as well, so the case shows that the status decides and not
    // whether a path came back.
    tk::FileBoxAnswer answer;
    std::wstring panel;
    bool exportEnabled;
  } cases[] = {
      {"chosen", tk::FileBoxAnswer::choose(L"D:\\sim\\arm.fra"), L"D:\\sim\\arm.fra", true},
      {"cancelled", tk::FileBoxAnswer::cancel(), L"typed.fra", false},
      {"failed", tk::FileBoxAnswer{PROTK_FAILED, L"D:\\sim\\half"}, L"typed.fra", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer has to be queued before the dialog is shown, because Browse asks for it while the
    // script is running.
    tk::session().answerFileBox(c.answer);
    std::wstring panel;
    bool enabled = false;
    // The steps run in order: the typed text is there before Browse, and the inspection reads the
    // panel and the Export button after Browse while the dialog is still open.
    const bool shown = show({DialogStep::type(kPanel, L"typed.fra"), DialogStep::press(kBrowse),
                             DialogStep::inspect([&](const tk::Dialog& d) {
                               panel = d.find(kPanel)->value;
                               enabled = d.find(kExport)->has("enabled");
                             }),
                             DialogStep::press(kCancel)});
    EXPECT_FALSE(shown);
    EXPECT_EQ(c.panel, panel);
    // Typing alone does not enable Export in this record; only a file chosen in the box does.
    EXPECT_EQ(c.exportEnabled, enabled);
    // Only Export takes the panel's text.
    EXPECT_EQ(L"", state->settings.fraPath);
    EXPECT_FALSE(settingsSaved());
  }
}

TEST_F(AnimationDialog, ExportKeepsThePanelsTextReadsItsFileAndSaves) {
  // The typed case names this file by a relative path with a backslash. The path must be stored
  // just as typed and still lead to the file, which gives one track.
  writeFrameFile("frames/run.fra");
  const std::wstring absolute = (directory_ / "frames" / "run.fra").wstring();
  struct Case {
    const char* what;
    std::wstring stored;
    tk::DialogScript script;
    std::vector<tk::FileBoxAnswer> answers;
    std::wstring fraPath;
    size_t tracks;
  } cases[] = {
      {"typed",
       L"",
       {DialogStep::type(kPanel, L"frames\\run.fra"), DialogStep::press(kExport)},
       {},
       L"frames\\run.fra",
       1},
      {"browsed",
       L"old.fra",
       {DialogStep::press(kBrowse), DialogStep::press(kExport)},
       {tk::FileBoxAnswer::choose(absolute)},
       absolute,
       1},
      {"emptied",
       L"old.fra",
       {DialogStep::type(kPanel, L""), DialogStep::press(kExport)},
       {},
       L"",
       0},
      {"no such file",
       L"",
       {DialogStep::type(kPanel, L"missing.fra"), DialogStep::press(kExport)},
       {},
       L"missing.fra",
       0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass must save by itself. Without this, the file from the pass before would satisfy the
    // check below.
    fs::remove(directory_ / "vistrel_plugin_settings.xml");
    // Tracks left from an earlier pass would hide a failed read, and the cases that expect 0
    // tracks would fail.
    state->animationTracks.clear();
    state->setFraPath(c.stored);
    for (tk::FileBoxAnswer& answer : c.answers) tk::session().answerFileBox(answer);

    // Export answers true even for an empty path or a missing file. Those cases differ only in
    // that no track is read.
    EXPECT_TRUE(show(c.script));
    EXPECT_EQ(c.fraPath, state->settings.fraPath);
    ASSERT_EQ(c.tracks, state->animationTracks.size());
    if (c.tracks) {
      // The one moving component has one transform for each of the file's two frames.
      EXPECT_EQ(2u, state->animationTracks.begin()->second.size());
      EXPECT_EQ(2, state->animationFrameCount);
    }
    ASSERT_TRUE(settingsSaved());
    const std::string saved = settingsText();
    // The old path must be gone from the saved settings as well, also when the panel was emptied.
    EXPECT_EQ(std::string::npos, saved.find("old.fra"));
    if (!c.fraPath.empty()) {
      // Copying character by character into a narrow string is right only for ASCII paths.
      const std::string narrow(c.fraPath.begin(), c.fraPath.end());
      EXPECT_NE(std::string::npos, saved.find("<fraPath>" + narrow + "</fraPath>")) << saved;
    }
  }
}

TEST_F(AnimationDialog, CancelOrAClosedWindowChangesNothing) {
  // The file exists and can be read, so a dialog that read it by mistake would replace the kept
  // track and fail the test.
  writeFrameFile("run.fra");
  // A component path that the frame file does not give rise to, so the track under it can be told
  // from one that was read.
  const ProAsmcomppath kept = {nullptr, {9}, 1};
  struct Case {
    const char* what;
    tk::DialogScript script;
  } cases[] = {
      {"cancel", {DialogStep::type(kPanel, L"run.fra"), DialogStep::press(kCancel)}},
      {"browse, then cancel", {DialogStep::press(kBrowse), DialogStep::press(kCancel)}},
      {"window closed", {DialogStep::type(kPanel, L"run.fra")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer is queued in every pass, though only the second case presses Browse. It names the
    // readable file, so even a chosen file must have no effect without Export.
    tk::session().answerFileBox(tk::FileBoxAnswer::choose(L"run.fra"));
    state->setFraPath(L"keep.fra");
    state->animationTracks.clear();
    state->animationTracks[kept] = {Transform{}, Transform{}};
    // The last script ends without pressing a button, which stands for the user closing the
    // window. It must count as a cancel although a path was typed.
    EXPECT_FALSE(show(c.script));
    EXPECT_EQ(L"keep.fra", state->settings.fraPath);
    ASSERT_EQ(1u, state->animationTracks.size());
    EXPECT_EQ(1u, state->animationTracks.count(kept));
    EXPECT_FALSE(settingsSaved());
  }
}

TEST_F(AnimationDialog, NoModelOpenShowsNothing) {
  tk::session().setCurrentModel(nullptr);
  // The script would press Export, but it never runs: without a current model the function returns
  // before it creates a dialog.
  EXPECT_FALSE(show({DialogStep::press(kExport)}));
  EXPECT_EQ(nullptr, tk::session().dialog(kDialog));
  // The count tells a dialog that was never created from one that was created and then removed.
  EXPECT_EQ(0, tk::session().callCount("ProUIDialogCreate"));
  EXPECT_FALSE(settingsSaved());
}

}  // namespace
