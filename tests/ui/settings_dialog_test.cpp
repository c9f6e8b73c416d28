// The settings dialog as the host's dialog toolkit stand-in records it, driven by its scripted
// user: what is built from the settings file, how the quality's two controls follow each other,
// and what OK and Cancel leave in memory and in the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugin/ui/SettingsDialog.h"
#include "tests/support/message_keys.h"
#include "tests/ui/dialog_fixture.h"

namespace {

using tk::ComponentKind;
using tk::DialogStep;

// The tests find each component by these names, and expectBuilt compares the same names with the
// built dialog, so a name changed in the dialog must be changed here as well.
const char* const kDialog = "Vistrel_Settings";
const char* const kSpinbox = "stepbox";
const char* const kSlider = "Vistrel_Tess_Level_Slider";
const char* const kMaterials = "Vistrel_Separate_Materials_Check";
const char* const kNurbs = "Vistrel_NURBS_Check";
const char* const kAxis = "Vistrel_Axis_Radiogroup";
const char* const kSelection = "Vistrel_Update_Radiogroup";
const char* const kPrompt = "Vistrel_Mechanism_Prompt_Check";
const char* const kOk = "Vistrel_OK";
const char* const kCancel = "Vistrel_Cancel";

// The six options the dialog edits.
struct Options {
  // Compared exactly, so an expected value must go through the same rounding as the real one:
  // through asFloat once a control or OK has set it, unrounded when it was only read from the
  // file.
  double quality;
  // The position of the axis button, 0 for x up to 5 for -z. A number outside that range selects
  // no button.
  int upAxis;
  // True stands for selectionMode 1 in memory and for the word "manual" in the file.
  bool manual;
  bool nurbs;
  bool materials;
  bool prompt;
};

// Each test prepares the state or the settings file, plays a script through show(), and then reads
// the state, the file and the dialog that the session recorded. The record can still be read after
// the dialog is destroyed, which is why checks can follow show().
class SettingsDialog : public DialogTest {
 protected:
  SettingsDialog() : DialogTest(kSettingsDialogKeys) {}

  // The script has to be in place before the dialog is shown, because the user's steps are played
  // during that call. When show() returns the dialog is over, and a value that matters midway has
  // to be copied out by an inspect step.
  void show(tk::DialogScript script) {
    tk::session().scriptDialog(kDialog, std::move(script));
    showSettingsDialog(*state);
  }

  // A settings file as the user may have saved it, with both paths set.
  void writeSettingsFile(const Options& o) const {
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // on disk before a dialog reads it.
    std::ofstream(settingsFile())
        << "<?xml version=\"1.0\" ?>\n<vistrel_plugin_settings>\n"
        << "<tessellationQuality>" << o.quality << "</tessellationQuality>\n"
        << "<upAxis>" << o.upAxis << "</upAxis>\n"
        << "<selectionMode>" << (o.manual ? "manual" : "automatic") << "</selectionMode>\n"
        << "<includeNURBS>" << (o.nurbs ? "true" : "false") << "</includeNURBS>\n"
        << "<separateMaterials>" << (o.materials ? "true" : "false") << "</separateMaterials>\n"
        << "<promptForMechanism>" << (o.prompt ? "true" : "false") << "</promptForMechanism>\n"
        << "<exportPath>C:\\scenes\\arm.vrz</exportPath>\n<fraPath>run.fra</fraPath>\n"
        << "</vistrel_plugin_settings>\n";
  }

  // Takes the settings as an argument so that the same check serves the live state and a second
  // state read back from the file.
  static void expectOptions(const Options& expected, const PluginSettings& settings) {
    EXPECT_EQ(expected.quality, settings.tessellationQuality);
    EXPECT_EQ(expected.upAxis, settings.upAxis);
    EXPECT_EQ(expected.manual ? 1 : 0, settings.selectionMode);
    EXPECT_EQ(expected.nurbs, settings.includeNURBS);
    EXPECT_EQ(expected.materials, settings.separateMaterials);
    EXPECT_EQ(expected.prompt, settings.promptForMechanism);
  }

  // The dialog must have been created and must hold this component, since neither lookup is
  // checked for null. Tests that show the dialog in a loop read the latest showing here.
  static const tk::Component& component(const char* name) {
    return *tk::session().dialog(kDialog)->find(name);
  }
};

// The float nearest a value, widened back: what a quality set through either control holds.
double asFloat(double value) { return double(float(value)); }

TEST_F(SettingsDialog, IsBuiltComponentByComponentFromTheSettingsFile) {
  // Apart from NURBS, these options differ from what a fresh state holds (0.2, axis 1, automatic,
  // materials on, no prompt), so a control that ignored the file would show.
  writeSettingsFile({0.45, 2, true, true, false, true});
  show({DialogStep::press(kCancel)});

  using Attributes = std::map<std::string, double>;
  const Attributes left = {{"unattachedLeft", 1}};
  // Check boxes and radio groups have no action at all: what the user does there counts only once
  // the OK button's applySettings reads them. The spin box and the slider have an update action
  // instead, because the quality changes at once.
  DialogAction none = nullptr;
  // The four buttons name this layout as their parent, so their rows and columns start again at 0
  // inside it, while the layout itself spans both columns of the dialog's grid.
  const char* const buttons = "Vistrel_OK_Layout";
  // Components are compared by index, so the order in which the dialog adds them counts too. Texts
  // in angle brackets come from the fixture's message file and prove which key was asked for;
  // "NURBS:" has none because it is fixed text.
  expectBuilt(
      kDialog,
      {
          {"Vistrel_Tess_Level_Label", ComponentKind::Label, "", at(0, 0),
           L"<vistrelSettingsLabelTess>", L"", left, none},
          {kSpinbox,
           ComponentKind::Spinbox,
           "",
           at(0, 1),
           L"",
           L"<vistrelSettingsTessHelp>",
           {{"inputType", 3},
            {"digits", 2},
            {"increment", 0.05},
            {"fastIncrement", 0.1},
            {"minimum", 0.0},
            {"maximum", 1.0}},
           none,
           onQualitySpinboxChanged},
          {"Vistrel_Tess_Level_Slider_Label", ComponentKind::Label, "", at(1, 0),
           L"<vistrelSettingsLabelTess>", L"", left, none},
          {kSlider,
           ComponentKind::Slider,
           "",
           at(1, 1),
           L"",
           L"<vistrelSettingsTessHelp>",
           {{"length", 25},
            {"minimum", 0},
            {"maximum", 10000},
            {"orientation", 0},
            {"tracking", 1}},
           none,
           onQualitySliderChanged},
          {"Vistrel_Materials_Label", ComponentKind::Label, "", at(2, 0),
           L"<vistrelSettingsLabelMaterials>", L"", left, none},
          {kMaterials,
           ComponentKind::Checkbutton,
           "",
           at(2, 1),
           L"<vistrelSettingsSeparateMaterialsLabel>",
           L"<vistrelSettingsSeparateMaterialsHelp>",
           {},
           none},
          {"Vistrel_NURBS_Label", ComponentKind::Label, "", at(3, 0), L"NURBS:", L"", left, none},
          {kNurbs,
           ComponentKind::Checkbutton,
           "",
           at(3, 1),
           L"<vistrelSettingsNURBSLabel>",
           L"<vistrelSettingsNURBSHelp>",
           {},
           none},
          {"Vistrel_Axis_Label", ComponentKind::Label, "", at(4, 0), L"<vistrelSettingsAxisLabel>",
           L"", left, none},
          {kAxis,
           ComponentKind::Radiogroup,
           "",
           at(4, 1),
           L"",
           L"<vistrelSettingsAxisHelp>",
           {{"orientation", 0}},
           none},
          {"Vistrel_Update_Label", ComponentKind::Label, "", at(5, 0),
           L"<vistrelSettingsSelectionLabel>", L"", left, none},
          {kSelection,
           ComponentKind::Radiogroup,
           "",
           at(5, 1),
           L"",
           L"<vistrelSettingsSelectionHelp>",
           {{"orientation", 0}},
           none},
          {"Vistrel_Mechanism_Prompt_Label", ComponentKind::Label, "", at(6, 0),
           L"<vistrelPromptForMechanismLabel>", L"", left, none},
          {kPrompt,
           ComponentKind::Checkbutton,
           "",
           at(6, 1),
           L"<vistrelPromptForMechanismCheck>",
           L"<vistrelPromptForMechanismHelp><vistrelPromptForMechanismHelp2>",
           {},
           none},
          {"Vistrel_OK_Separator", ComponentKind::Separator, "", at(7, 0), L"", L"", {}, none},
          {buttons,
           ComponentKind::Layout,
           "",
           at(8, 0, 2),
           L"",
           L"",
           {{"unattachedLeft", 1}, {"unattachedRight", 1}},
           none},
          {"Vistrel_Update",
           ComponentKind::Pushbutton,
           buttons,
           at(0, 0),
           L"<vistrelUpdate>",
           L"<vistrelSettingsUpdateHelp>",
           {},
           onSettingsUpdate},
          {"Vistrel_Export",
           ComponentKind::Pushbutton,
           buttons,
           at(0, 1),
           L"<vistrelRender>",
           L"<vistrelSettingsExportHelp>",
           {},
           onSettingsRender},
          {kOk,
           ComponentKind::Pushbutton,
           buttons,
           at(0, 2),
           L"<vistrelOK>",
           L"<vistrelSettingsOkHelp>",
           {},
           applySettings},
          {kCancel,
           ComponentKind::Pushbutton,
           buttons,
           at(0, 3),
           L"<vistrelCancel>",
           L"<vistrelSettingsCancelHelp>",
           {},
           onSettingsCancel},
      });

  // The values: the file's options, which the state now holds too.
  EXPECT_EQ(0.45, component(kSpinbox).number);
  // The slider works in ten-thousandths of the quality: 0.45 x 10000 = 4500.
  EXPECT_EQ(4500, component(kSlider).position);
  EXPECT_FALSE(component(kMaterials).checked);
  EXPECT_TRUE(component(kNurbs).checked);
  EXPECT_TRUE(component(kPrompt).checked);
  // The order of the names matters, because upAxis is a position in this list: the file's 2
  // selects the third name, "zaxis".
  const tk::Component& axis = component(kAxis);
  EXPECT_EQ((std::vector<std::string>{"xaxis", "yaxis", "zaxis", "nxaxis", "nyaxis", "nzaxis"}),
            axis.names);
  // These labels are fixed text and not messages, so they carry no angle brackets.
  EXPECT_EQ((std::vector<std::wstring>{L"x", L"y", L"z", L"-x", L"-y", L"-z"}), axis.labels);
  EXPECT_EQ(std::vector<std::string>{"zaxis"}, axis.selected);
  const tk::Component& selection = component(kSelection);
  EXPECT_EQ((std::vector<std::string>{"automatic", "manual"}), selection.names);
  EXPECT_EQ((std::vector<std::wstring>{L"<vistrelSettingsAutomatic>", L"<vistrelSettingsManual>"}),
            selection.labels);
  // The file's "manual" becomes mode 1, and mode 1 selects the second name.
  EXPECT_EQ(std::vector<std::string>{"manual"}, selection.selected);
}

// Points the session at the project's own text directory in place of the fixture's generated file,
// which holds every key by construction and so could not reveal a missing one.
TEST_F(SettingsDialog, EveryTextItUsesIsInTheShippedMessageFile) { expectKeysInShippedFile(); }

// No settings file exists here, so the dialog opens with the quality put into the state by hand.
TEST_F(SettingsDialog, OpensWithTheQualityOnBothControls) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t most = std::numeric_limits<int32_t>::max();
  const int32_t least = std::numeric_limits<int32_t>::min();
  struct Case {
    double quality;
    // The quality times 10000 with the fraction dropped, not rounded. The range that limits it is
    // that of int32_t, not the slider's maximum of 10000: 2.5 gives 25000, and 1e300 ends at the
    // largest int32_t.
    int32_t position;
  } cases[] = {
      {0.2, 2000},
      {0.57, 5699},  // 0.57 x 10000.0 lies just below 5700
      {0.0, 0},
      {1.0, 10000},
      // Only an edited file holds these: the spin box gets them as they are, the slider the
      // product within its range.
      {2.5, 25000},
      {1e300, most},
      {-1e300, least},
      {nan, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    // Written straight to the field, so that the double arrives unrounded. A change made through a
    // control would leave the nearest float.
    state->settings.tessellationQuality = c.quality;
    show({DialogStep::press(kCancel)});
    const double shown = component(kSpinbox).number;
    // NaN is unequal even to itself, so that case needs a test of its own.
    EXPECT_TRUE(shown == c.quality || (std::isnan(c.quality) && std::isnan(shown))) << shown;
    EXPECT_EQ(c.position, component(kSlider).position);
  }
}

// Setting the other control from code must not count as a second change by the user. Such an echo
// would store the new quality as the previous one, and Cancel could no longer go back to 0.2.
TEST_F(SettingsDialog, EachControlSetsTheQualityAndTheOtherControlOnce) {
  struct Case {
    const char* what;
    DialogStep step;
    // The three values differ on purpose. A typed 0.57 stays 0.57 in the spin box, while the state
    // holds the nearest float and the slider shows 5699. In the other direction the moved slider
    // keeps its 2900; computed again from the float 0.28999999165534973 it would drop to 2899.
    double quality;
    double spinbox;
    int slider;
  } cases[] = {
      {"spin box at 0.57", DialogStep::setNumber(kSpinbox, 0.57), 0.5699999928474426, 0.57, 5699},
      {"slider at 2900", DialogStep::moveSlider(kSlider, 2900), 0.28999999165534973,
       0.28999999165534973, 2900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings the quality back to 0.2, so that the second case does not find the first one's value
    // as its previous quality.
    state = freshPluginState();
    double spinbox = 0;
    int slider = 0;
    // The script presses neither OK nor Cancel, so no restore and no save hides what the change
    // itself did. The control values are copied while the dialog is still open.
    show({c.step, DialogStep::inspect([&](const tk::Dialog& d) {
            spinbox = d.find(kSpinbox)->number;
            slider = d.find(kSlider)->position;
          })});
    EXPECT_EQ(c.quality, state->settings.tessellationQuality);
    EXPECT_EQ(c.spinbox, spinbox);  // the float nearest 0.29 shows as 0.29 in two digits
    EXPECT_EQ(c.slider, slider);
    // One change, one set: the quality held when the dialog opened is the one a Cancel restores.
    EXPECT_EQ(0.2, state->previousTessellationQuality);
    // Moving a control changes the state in memory only; the file waits for OK.
    EXPECT_FALSE(settingsSaved());
  }
}

// The state remembers a single earlier quality, not the one at opening. After 0.2, 0.25 and 0.3 it
// holds 0.25, and that is what Cancel brings back.
TEST_F(SettingsDialog, CancelRestoresTheQualityBeforeTheLastChangeAndAppliesNothingElse) {
  struct Case {
    const char* what;
    // Set through the state on top of the fresh 0.2. It counts as the last change, so a Cancel in
    // a dialog where the quality was not touched still goes back from 0.4 to 0.2.
    std::optional<float> before;  // a change made before the dialog opened
    tk::DialogScript steps;
    double quality;
  } cases[] = {
      {"spin box 0.2, 0.25, 0.3",
       std::nullopt,
       {DialogStep::setNumber(kSpinbox, 0.25), DialogStep::setNumber(kSpinbox, 0.3)},
       0.25},
      {"slider 2000, 2500, 3000",
       std::nullopt,
       {DialogStep::moveSlider(kSlider, 2500), DialogStep::moveSlider(kSlider, 3000)},
       0.25},
      {"no change since an earlier one", 0.4f, {}, 0.2},
  };
  // Not const, because the steps common to all cases are appended to each case's own script.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    state = freshPluginState();
    if (c.before) state->setTessellationQuality(*c.before);
    // Everything else the user does is dropped by Cancel.
    c.steps.push_back(DialogStep::check(kNurbs, false));
    c.steps.push_back(DialogStep::check(kPrompt, true));
    c.steps.push_back(DialogStep::pick(kAxis, {"nzaxis"}));
    c.steps.push_back(DialogStep::pick(kSelection, {"manual"}));
    c.steps.push_back(DialogStep::press(kCancel));
    show(c.steps);
    // Apart from the quality, these are the values of a fresh state. The NURBS, prompt, axis and
    // selection steps each moved a control away from them, so any that Cancel let through would
    // show.
    expectOptions({c.quality, 1, false, true, true, false}, state->settings);
    EXPECT_EQ(PROTK_CANCELLED, tk::session().dialog(kDialog)->exitStatus);
    EXPECT_FALSE(settingsSaved());
  }
}

// The eight are the six options the dialog edits and the two paths it does not show. Together the
// first two cases switch each check box both ways and move the selection both ways.
TEST_F(SettingsDialog, OkAppliesTheControlsAndSavesAllEightOptions) {
  struct Case {
    const char* what;
    Options file;
    tk::DialogScript steps;
    // OK sets the quality again even if nobody touched it, so the 0.35 read from the file comes
    // out as the nearest float, about 0.349999994, in the "nothing changed" case too.
    Options applied;
    const char* selectionText;
  } cases[] = {
      {"manual, boxes switched off",
       {0.35, 1, false, true, true, false},
       {DialogStep::pick(kSelection, {"manual"}), DialogStep::check(kNurbs, false),
        DialogStep::check(kMaterials, false), DialogStep::check(kPrompt, true),
        DialogStep::pick(kAxis, {"nzaxis"})},
       {asFloat(0.35), 5, true, false, false, true},
       "manual"},
      {"automatic, boxes switched on",
       {0.6, 5, true, false, false, true},
       {DialogStep::pick(kSelection, {"automatic"}), DialogStep::check(kNurbs, true),
        DialogStep::check(kMaterials, true), DialogStep::check(kPrompt, false),
        DialogStep::pick(kAxis, {"xaxis"}), DialogStep::setNumber(kSpinbox, 0.9)},
       {asFloat(0.9), 0, false, true, true, false},
       "automatic"},
      {"nothing changed",
       {0.35, 3, true, false, true, false},
       {},
       {asFloat(0.35), 3, true, false, true, false},
       "manual"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The state is carried over from case to case; the dialog reads this file when it opens, which
    // replaces what the case before left behind.
    writeSettingsFile(c.file);
    c.steps.push_back(DialogStep::press(kOk));
    show(c.steps);
    expectOptions(c.applied, state->settings);
    EXPECT_EQ(0, tk::session().dialog(kDialog)->exitStatus);

    // The file holds what was applied, with the two paths it held before.
    const std::string saved = settingsText();
    // Looked up in the raw text because the mode is a number in memory and a word in the file.
    EXPECT_NE(std::string::npos,
              saved.find("<selectionMode>" + std::string(c.selectionText) + "</selectionMode>"))
        << saved;
    // The quality goes to the file with six decimals.
    PluginState reread;
    // A new PluginState takes its settings from the saved file. The expected quality makes the
    // same trip through text: the float near 0.9 is printed as 0.900000 and read back as the
    // double 0.9.
    expectOptions({std::atof(std::to_string(c.applied.quality).c_str()), c.applied.upAxis,
                   c.applied.manual, c.applied.nurbs, c.applied.materials, c.applied.prompt},
                  reread.settings);
    // The dialog has no control for the paths, so OK has to carry them over from the state or
    // saving would lose them.
    EXPECT_EQ(L"C:\\scenes\\arm.vrz", reread.settings.exportPath);
    EXPECT_EQ(L"run.fra", reread.settings.fraPath);
  }
}

// With no button selected, OK has no name to turn into an axis and keeps the number it had: 7
// stays 7. If the user then picks "yaxis", the result is 1, as for any other axis.
TEST_F(SettingsDialog, AnAxisWithoutAButtonSelectsNoneAndOkLeavesIt) {
  struct Case {
    int upAxis;
    std::vector<std::string> picked;  // none: the user picks no button
    // What is selected when the dialog opens, before any pick.
    std::vector<std::string> selected;
    int applied;
  } cases[] = {
      {0, {}, {"xaxis"}, 0},  {1, {}, {"yaxis"}, 1},  {2, {}, {"zaxis"}, 2}, {3, {}, {"nxaxis"}, 3},
      {4, {}, {"nyaxis"}, 4}, {5, {}, {"nzaxis"}, 5}, {7, {}, {}, 7},        {-1, {}, {}, -1},
      {6, {}, {}, 6},         {7, {"yaxis"}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upAxis);
    writeSettingsFile({0.2, c.upAxis, false, true, true, false});
    std::vector<std::string> selected;
    // The inspect step must come first, since a pick would replace the selection that the file led
    // to.
    tk::DialogScript steps = {
        DialogStep::inspect([&](const tk::Dialog& d) { selected = d.find(kAxis)->selected; })};
    if (!c.picked.empty()) steps.push_back(DialogStep::pick(kAxis, c.picked));
    steps.push_back(DialogStep::press(kOk));
    show(steps);
    EXPECT_EQ(c.selected, selected);
    EXPECT_EQ(c.applied, state->settings.upAxis);
  }
}

// OK asks both radio groups for their selected names and gets one array from each, which it has to
// free. An empty selection still comes as an array, so axis 9 needs two frees as well.
TEST_F(SettingsDialog, OkFreesEverySelectionArrayItIsHanded) {
  struct Case {
    const char* what;
    int upAxis;
    bool hostGivesNone;
    int frees;
    // With no names to read, the axis keeps its 4, but the selection falls to automatic although
    // the file says manual.
    int upAxisApplied;
    bool manualApplied;
  } cases[] = {
      {"both groups selected", 4, false, 2, 4, true},
      {"no axis selected", 9, false, 2, 9, true},
      // Last, since the failure stays: nothing to free, the axis kept, the selection automatic.
      {"the host hands out no names", 4, true, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSettingsFile({0.2, c.upAxis, true, true, true, false});
    if (c.hostGivesNone) tk::session().failCall("ProUIRadiogroupSelectednamesGet", PROTK_FAILED);
    // The session counts calls across all the cases, so only the difference belongs to this one.
    const int freesBefore = tk::session().callCount("ProStringarrayFree");
    show({DialogStep::press(kOk)});
    EXPECT_EQ(c.frees, tk::session().callCount("ProStringarrayFree") - freesBefore);
    EXPECT_EQ(c.upAxisApplied, state->settings.upAxis);
    EXPECT_EQ(c.manualApplied, state->isManualSelection());
    // Checked inside the loop, so that the trace names the case that failed.
    expectCleanSession();
  }
}

TEST_F(SettingsDialog, TheMechanismHelpIsBothTextsCutTo127Characters) {
  // With 80 characters in front, the second text has room for 47. The cases lie on both sides of
  // that limit: 80 + 47 fits whole, 80 + 48 loses its last character.
  const std::string a80(80, 'a');
  const std::wstring wa80(80, L'a');
  // U+1F600 takes one wide character where they are 32 bits wide and two where they are UTF-16:
  // there the pair would end at 128 and is left out whole.
  const std::wstring lastSmiley = sizeof(wchar_t) == 2
                                      ? wa80 + std::wstring(46, L'b')
                                      : wa80 + std::wstring(46, L'b') + L"\U0001F600";
  struct Case {
    const char* what;
    // The two texts are joined with nothing between them. The quotes around the second keep its
    // leading blank and do not appear in the result.
    std::string first;
    std::string second;
    std::wstring joined;
  } cases[] = {
      {"short", "Ask first", "\" and more\"", L"Ask first and more"},
      {"127 in all", a80, std::string(47, 'b'), wa80 + std::wstring(47, L'b')},
      {"128 in all", a80, std::string(48, 'b'), wa80 + std::wstring(47, L'b')},
      {"160 in all", a80, std::string(80, 'b'), wa80 + std::wstring(47, L'b')},
      {"a pair at the cut", a80, std::string(46, 'b') + "\xF0\x9F\x98\x80", lastSmiley},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewrites the whole message file, so the remaining keys keep their bracketed texts and the
    // dialog must look its messages up again at each showing.
    writeMessageFile(
        {{"vistrelPromptForMechanismHelp", c.first}, {"vistrelPromptForMechanismHelp2", c.second}});
    show({DialogStep::press(kCancel)});
    EXPECT_EQ(c.joined, component(kPrompt).helpText);
  }
}

// Loading the settings comes before the check for a model, so the call still refreshes the state
// even though it creates no dialog.
TEST_F(SettingsDialog, WithoutAModelTheFileIsReadAgainAndNothingShown) {
  writeSettingsFile({0.6, 2, true, false, false, true});
  state->setTessellationQuality(0.4f);
  tk::session().setCurrentModel(nullptr);
  // This press is never played. If a dialog did appear, the checks on its record and on the create
  // call below would fail.
  show({DialogStep::press(kOk)});
  // The quality is exactly 0.6 and not the nearest float, because no control and no OK has set it.
  expectOptions({0.6, 2, true, false, false, true}, state->settings);
  EXPECT_EQ(L"run.fra", state->settings.fraPath);
  // Reading the file is no change of the quality: a restore still goes back before the 0.4.
  EXPECT_EQ(0.2, state->previousTessellationQuality);
  EXPECT_EQ(nullptr, tk::session().dialog(kDialog));
  EXPECT_EQ(0, tk::session().callCount("ProUIDialogCreate"));
}

}  // namespace
