// The dialog toolkit's store and the scripted user that drives a dialog while it is shown.
#include <cstring>

#include "tests/toolkit/toolkit_fixture.h"

namespace {

using tk::ComponentKind;
using tk::DialogStep;

// Creates dialogs through the ProUI calls, lets a queued script work their controls, and checks
// the stored components, the recorded actions and the final status. build() makes the dialog
// "Test"; run() queues a script, activates the dialog and destroys it. While a dialog is shown,
// the script's steps trigger the registered actions, which write to the Recorder passed as their
// data pointer. A ProUIDialogExit inside an action sets the status. Further tests cover blocks
// that the caller must free, nested and repeated dialogs, and misuse.
GridPlacement at(int row, int column) {
  return GridPlacement{row, column, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1};
}

// What the actions saw, in order.
struct Recorder {
  // One entry per action, written as dialog/component, for example "Test/ok".
  std::vector<std::string> calls;
  double number = 0;
};

void recordAction(const char* dialog, const char* component, void* data) {
  static_cast<Recorder*>(data)->calls.push_back(std::string(dialog) + "/" + component);
}

// Records first and then ends the dialog that the action was called for, so it serves "Test" and
// "Inner" alike.
void okAction(const char* dialog, const char* component, void* data) {
  recordAction(dialog, component, data);
  ProUIDialogExit(dialog, 0);
}

void cancelAction(const char* dialog, const char* component, void* data) {
  recordAction(dialog, component, data);
  ProUIDialogExit(dialog, PROTK_CANCELLED);
}

// Reads the spin box and moves the slider, as a coupled pair of controls does.
void spinboxChanged(const char* dialog, const char* component, void* data) {
  recordAction(dialog, component, data);
  double value = 0;
  ProUISpinboxDoubleGet(dialog, "spin", &value);
  static_cast<Recorder*>(data)->number = value;
  // The cast cuts off the fraction: 0.57 * 100 comes out just below 57 as a double, so the slider
  // is set to 56.
  ProUISliderIntegerSet(dialog, "slider", int(value * 100));
}

// Shows a second dialog from inside an action, then ends its own.
void nestedAction(const char* dialog, const char* component, void* data) {
  recordAction(dialog, component, data);
  // The exit does not leave the action; the code below still runs. The status 0 given here must
  // outlast the showing of the inner dialog.
  ProUIDialogExit(dialog, 0);
  GridPlacement p = at(0, 0);
  ProUIDialogCreate("Inner", nullptr);
  ProUIDialogPushbuttonAdd("Inner", "InnerOk", &p);
  ProUIPushbuttonActivateActionSet("Inner", "InnerOk", okAction, data);
  // A value that no action gives, so the text recorded below shows whether the activation wrote
  // the status.
  int status = 99;
  ProUIDialogActivate("Inner", &status);
  ProUIDialogDestroy("Inner");
  // Added after the inner activation has returned, so this entry comes after "Inner/InnerOk".
  static_cast<Recorder*>(data)->calls.push_back("inner ended " + std::to_string(status));
}

class DialogsTest : public ToolkitTest {
 protected:
  // A dialog with one component of every kind, a layout holding two buttons.
  void build() {
    // One variable serves all the Add calls. The button "ok" keeps column 1 although p is set to
    // column 2 later, so each call copies the placement.
    GridPlacement p;
    // A failed ASSERT leaves only build(); the test that called it goes on.
    ASSERT_EQ(ProUIDialogCreate("Test", nullptr), PROTK_OK);
    p = at(0, 0);
    ProUIDialogLabelAdd("Test", "label", &p);
    ProUILabelTextSet("Test", "label", L"Quality:");
    ProUILabelUnattachLeft("Test", "label");
    p = at(0, 1);
    ProUIDialogSpinboxAdd("Test", "spin", &p);
    ProUISpinboxDoubleSet("Test", "spin", 0.2);
    ProUISpinboxMaxdoubleSet("Test", "spin", 1.0);
    // The actions keep the address of the recorder, so it is a member of the fixture and not a
    // local of build().
    ProUISpinboxUpdateActionSet("Test", "spin", spinboxChanged, &recorder);
    p = at(1, 1);
    ProUIDialogSliderAdd("Test", "slider", &p);
    ProUISliderUpdateActionSet("Test", "slider", recordAction, &recorder);
    p = at(2, 1);
    ProUIDialogCheckbuttonAdd("Test", "check", &p);
    p = at(3, 1);
    ProUIDialogRadiogroupAdd("Test", "axis", &p);
    const char* names[] = {"xaxis", "yaxis"};
    const wchar_t* labels[] = {L"x", L"y"};
    ProUIRadiogroupNamesSet("Test", "axis", 2, names);
    ProUIRadiogroupLabelsSet("Test", "axis", 2, labels);
    p = at(4, 0);
    ProUIDialogLayoutAdd("Test", "buttons", &p);
    p = at(0, 0);
    ProUILayoutInputpanelAdd("Test", "buttons", "path", &p);
    // With this limit a typed C:\a\very\long ends after eight characters, as C:\a\ver.
    ProUIInputpanelMaxlenSet("Test", "path", 8);
    p = at(0, 1);
    ProUILayoutPushbuttonAdd("Test", "buttons", "ok", &p);
    ProUIPushbuttonTextSet("Test", "ok", L"OK");
    ProUIPushbuttonHelptextSet("Test", "ok", L"Apply");
    ProUIPushbuttonActivateActionSet("Test", "ok", okAction, &recorder);
    p = at(0, 2);
    ProUILayoutPushbuttonAdd("Test", "buttons", "cancel", &p);
    ProUIPushbuttonActivateActionSet("Test", "cancel", cancelAction, &recorder);
    ProUIDialogDisableResizing("Test");
  }

  // Shows the dialog with the script and destroys it; the status it ended with.
  int run(tk::DialogScript script) {
    tk::session().scriptDialog("Test", std::move(script));
    // An unlikely start value, so that a status left unwritten would fail the comparison with the
    // returned one.
    int status = 12345;
    int returned = ProUIDialogActivate("Test", &status);
    EXPECT_EQ(returned, status);
    ProUIDialogDestroy("Test");
    return status;
  }

  Recorder recorder;
};

TEST_F(DialogsTest, StoreKeepsComponentsInCreationOrderWithWhatWasSet) {
  build();
  const tk::Dialog* d = tk::session().dialog("Test");
  ASSERT_NE(d, nullptr);
  std::vector<std::string> order;
  // The list is flat: components inside a layout follow it in the same list and name it as their
  // parent, while those placed directly in the dialog have an empty parent.
  for (const tk::Component& c : d->components) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"label", "spin", "slider", "check", "axis", "buttons",
                                             "path", "ok", "cancel"}));
  EXPECT_TRUE(d->resizingDisabled);

  const tk::Component* label = d->find("label");
  EXPECT_EQ(label->kind, ComponentKind::Label);
  EXPECT_EQ(label->text, L"Quality:");
  EXPECT_TRUE(label->has("unattachedLeft"));
  EXPECT_FALSE(label->has("unattachedRight"));

  const tk::Component* ok = d->find("ok");
  EXPECT_EQ(ok->parent, "buttons");
  EXPECT_EQ(ok->placement.column, 1);
  EXPECT_EQ(ok->placement.offsetRight, -1);
  EXPECT_EQ(ok->text, L"OK");
  EXPECT_EQ(ok->helpText, L"Apply");
  // The store holds the function and the data pointer themselves, so they can be compared by
  // address.
  EXPECT_EQ(ok->activate.action, &okAction);
  EXPECT_EQ(ok->activate.appData, &recorder);

  EXPECT_EQ(d->find("spin")->number, 0.2);
  EXPECT_EQ(d->find("spin")->attributes.at("maximum"), 1.0);
  EXPECT_EQ(d->find("axis")->labels, (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(d->find("label")->parent, "");
  ProUIDialogDestroy("Test");
}

TEST_F(DialogsTest, StatusIsWhatTheEndingActionGaveOrClosedWithoutOne) {
  // "never ended" moves the slider, whose action only records; the script then runs out and the
  // dialog counts as closed. In the last row "cancel" ends the dialog, so the press on "ok" is
  // never taken.
  struct Case {
    const char* what;
    tk::DialogScript script;
    int status;
    std::vector<std::string> calls;
  } cases[] = {
      {"OK", {DialogStep::press("ok")}, 0, {"Test/ok"}},
      {"Cancel", {DialogStep::press("cancel")}, PROTK_CANCELLED, {"Test/cancel"}},
      {"no script", {}, PROTK_DIALOG_CLOSED, {}},
      {"never ended", {DialogStep::moveSlider("slider", 5)}, PROTK_DIALOG_CLOSED, {"Test/slider"}},
      {"steps after the end are not taken",
       {DialogStep::press("cancel"), DialogStep::press("ok")},
       PROTK_CANCELLED,
       {"Test/cancel"}},
  };
  for (Case& c : cases) {
    // The recorder is emptied in place, so its address stays the same, and the dialog is built
    // again because each case destroys it.
    recorder = Recorder();
    build();
    // Without a script the status pointer is null, and the result can be read from the return
    // value alone.
    if (c.script.empty())
      EXPECT_EQ(ProUIDialogActivate("Test", nullptr), c.status) << c.what;
    else
      EXPECT_EQ(run(c.script), c.status) << c.what;
    if (c.script.empty()) ProUIDialogDestroy("Test");
    EXPECT_EQ(recorder.calls, c.calls) << c.what;
  }
}

TEST_F(DialogsTest, UserChangesRunUpdateActionsButProgramChangesDoNot) {
  build();
  tk::Dialog seen;
  // The inspect step copies the dialog while it is still shown, after the changes and before "ok"
  // ends it.
  run({DialogStep::setNumber("spin", 0.57), DialogStep::type("path", L"C:\\a\\very\\long"),
       DialogStep::check("check", true), DialogStep::pick("axis", {"yaxis"}),
       DialogStep::inspect([&](const tk::Dialog& d) { seen = d; }), DialogStep::press("ok")});
  // The spin box's action moved the slider; that did not run the slider's action.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Test/spin", "Test/ok"}));
  EXPECT_EQ(recorder.number, 0.57);
  EXPECT_EQ(seen.find("slider")->position, 56);
  EXPECT_EQ(seen.find("path")->value, L"C:\\a\\ver");  // typing stops at the panel's length
  EXPECT_TRUE(seen.find("check")->checked);

  // The destroyed dialog's last contents stay readable.
  const tk::Dialog* last = tk::session().dialog("Test");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->destroyed);
  EXPECT_EQ(last->find("axis")->selected, (std::vector<std::string>{"yaxis"}));
}

TEST_F(DialogsTest, GettersHandOutBlocksTheCallerFrees) {
  build();
  ProUIInputpanelValueSet("Test", "path", L"run.fra");
  const char* chosen[] = {"xaxis"};
  ProUIRadiogroupSelectednamesSet("Test", "axis", 1, chosen);
  ProUICheckbuttonSet("Test", "check");

  wchar_t* text = nullptr;
  ASSERT_EQ(ProUIInputpanelWidestringGet("Test", "path", &text), PROTK_OK);
  EXPECT_STREQ(text, L"run.fra");
  int count = 0;
  char** names = nullptr;
  ASSERT_EQ(ProUIRadiogroupSelectednamesGet("Test", "axis", &count, &names), PROTK_OK);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "xaxis");
  int state = 0;
  ProUICheckbuttonGetState("Test", "check", &state);
  EXPECT_EQ(state, 1);
  // The text and the array of names are owed to the host; the check button's state is a plain int
  // and needs no free.
  EXPECT_EQ(tk::session().outstanding().size(), 2u);

  EXPECT_EQ(ProWstringFree(text), PROTK_OK);
  // A refused free leaves the array as it was, so it can still be freed below with the right
  // count.
  EXPECT_NE(ProStringarrayFree(names, 2), PROTK_OK);  // the count it came with, not another
  EXPECT_EQ(tk::session().takeFaults().size(), 1u);
  EXPECT_EQ(ProStringarrayFree(names, count), PROTK_OK);
  ProUIDialogDestroy("Test");
}

// The selected names are a host array like any other: listed until freed, freed once, and only
// with ProStringarrayFree; an empty selection is an array too.
TEST_F(DialogsTest, SelectedNamesAreFreedOnceWithTheirOwnFunction) {
  build();
  int count = -1;
  char** none = nullptr;
  ASSERT_EQ(ProUIRadiogroupSelectednamesGet("Test", "axis", &count, &none), PROTK_OK);
  EXPECT_EQ(count, 0);
  // Nothing is selected, yet the caller gets an array that it must free with count 0.
  ASSERT_NE(none, nullptr);
  expectReports(tk::session().outstanding(), {"string array from ProUIRadiogroupSelectednamesGet"});
  EXPECT_EQ(ProStringarrayFree(none, 0), PROTK_OK);

  const char* chosen[] = {"yaxis"};
  ProUIRadiogroupSelectednamesSet("Test", "axis", 1, chosen);
  char** names = nullptr;
  ASSERT_EQ(ProUIRadiogroupSelectednamesGet("Test", "axis", &count, &names), PROTK_OK);
  void* asArray = names;
  void* toolkitArray = nullptr;
  // A real toolkit array, needed to try the opposite mistake: handing it to the function that
  // frees string arrays.
  ProArrayAlloc(1, 8, 1, &toolkitArray);
  // Works on a copy of the pointer, so that names stays usable whatever the call does to its
  // argument.
  EXPECT_NE(ProArrayFree(&asArray), PROTK_OK);
  EXPECT_NE(ProWstringFree(reinterpret_cast<wchar_t*>(names)), PROTK_OK);
  EXPECT_NE(ProStringarrayFree(static_cast<char**>(toolkitArray), 0), PROTK_OK);
  EXPECT_EQ(ProStringarrayFree(names, count), PROTK_OK);
  EXPECT_NE(ProStringarrayFree(names, count), PROTK_OK);
  EXPECT_EQ(ProArrayFree(&toolkitArray), PROTK_OK);

  // The reports come in the order of the four refused calls; the last is the second free of names.
  expectReports(tk::session().takeFaults(),
                {"not a toolkit array", "not a wide string", "not a string array", "freed before"});
  ProUIDialogDestroy("Test");
}

TEST_F(DialogsTest, ActionMayShowAnotherDialogWithItsOwnScript) {
  GridPlacement p = at(5, 0);
  build();
  ProUIDialogPushbuttonAdd("Test", "nested", &p);
  ProUIPushbuttonActivateActionSet("Test", "nested", nestedAction, &recorder);
  // Scripts are kept by dialog name, so this one can be queued before "Inner" has been created.
  tk::session().scriptDialog("Inner", {DialogStep::press("InnerOk")});
  // nestedAction ends "Test" with 0, so the press on "cancel" is not taken: the status stays 0 and
  // "Test/cancel" is missing from the calls.
  EXPECT_EQ(run({DialogStep::press("nested"), DialogStep::press("cancel")}), 0);
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"Test/nested", "Inner/InnerOk", "inner ended 0"}));
  EXPECT_EQ(tk::session().dialog("Inner")->activations, 1);
}

TEST_F(DialogsTest, ShowingsAreCountedOverEveryCreationOfADialog) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ProUIDialogCreate("Again", nullptr), PROTK_OK);
    ProUIDialogActivate("Again", nullptr);
    ProUIDialogDestroy("Again");
  }
  // The showings add up over both creations of the dialog, whereas activations starts again with
  // each one and is 1 in the end.
  EXPECT_EQ(tk::session().dialogShowings("Again"), 2);
  EXPECT_EQ(tk::session().dialog("Again")->activations, 1);
  EXPECT_EQ(tk::session().dialogShowings("Never"), 0);
}

TEST_F(DialogsTest, MisuseIsReportedAsFaults) {
  build();
  GridPlacement p = at(9, 9);
  const char* unknown[] = {"wrong"};
  // The calls run while the array is being filled, in the order of the rows, so their faults exist
  // before the loop looks at the statuses.
  struct Case {
    const char* what;
    ProError status;
  } cases[] = {
      {"component added twice", ProUIDialogLabelAdd("Test", "label", &p)},
      {"unknown layout", ProUILayoutPushbuttonAdd("Test", "nolayout", "b", &p)},
      {"unknown dialog", ProUILabelTextSet("Nope", "label", L"x")},
      {"unknown component", ProUIPushbuttonTextSet("Test", "nobutton", L"x")},
      {"wrong kind", ProUIPushbuttonTextSet("Test", "label", L"x")},
      {"selection of no button", ProUIRadiogroupSelectednamesSet("Test", "axis", 1, unknown)},
      {"exit while not shown", ProUIDialogExit("Test", 0)},
      {"created twice", ProUIDialogCreate("Test", nullptr)},
  };
  for (const Case& c : cases) EXPECT_NE(c.status, PROTK_OK) << c.what;
  // Two steps the user cannot take: pressing a label and picking a radio button that does not
  // exist. They add two faults to the eight from the table, ten in all.
  run({DialogStep::press("label"), DialogStep::pick("axis", {"zaxis"})});
  EXPECT_EQ(tk::session().takeFaults().size(), std::size(cases) + 2);
  // Neither the unknown name set by the program nor the one picked by the user has changed the
  // selection.
  EXPECT_TRUE(tk::session().dialog("Test")->find("axis")->selected.empty());
}

}  // namespace
