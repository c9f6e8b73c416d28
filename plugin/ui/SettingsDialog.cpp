#include "plugin/ui/SettingsDialog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "plugin/core/PluginState.h"
#include "plugin/renderer/LiveTransfer.h"
#include "plugin/ui/BoundedCopy.h"
#include "plugin/ui/DialogToolkit.h"

namespace {

constexpr const char* kDialog = "Vistrel_Settings";
constexpr const char* kSpinbox = "stepbox";
constexpr const char* kSlider = "Vistrel_Tess_Level_Slider";
constexpr const char* kMaterialsCheck = "Vistrel_Separate_Materials_Check";
constexpr const char* kNurbsCheck = "Vistrel_NURBS_Check";
constexpr const char* kAxisGroup = "Vistrel_Axis_Radiogroup";
constexpr const char* kSelectionGroup = "Vistrel_Update_Radiogroup";
constexpr const char* kPromptCheck = "Vistrel_Mechanism_Prompt_Check";
constexpr const char* kButtonLayout = "Vistrel_OK_Layout";

constexpr int kSpinboxInputType = 3;
constexpr int kSpinboxDigits = 2;
constexpr double kSpinboxIncrement = 0.05;
constexpr double kSpinboxFastIncrement = 0.1;
constexpr int kSliderLength = 25;
constexpr int kSliderMaximum = 10000;
// The slider stands at the quality times this.
constexpr double kSliderScale = 10000.0;
constexpr float kSliderScaleFloat = static_cast<float>(kSliderScale);
constexpr int kHorizontal = 0;
constexpr int kButtonLayoutCells = 2;
// The mechanism help is its two texts one after the other in a buffer of this many characters.
constexpr size_t kJoinedHelpSize = 128;

constexpr int kExitApplied = 0;

// The axis buttons in the order of upAxis.
struct AxisButton {
  const char* name;
  const wchar_t* label;
};
constexpr AxisButton kAxisButtons[] = {{"xaxis", L"x"},   {"yaxis", L"y"},   {"zaxis", L"z"},
                                       {"nxaxis", L"-x"}, {"nyaxis", L"-y"}, {"nzaxis", L"-z"}};
constexpr int kAxisCount = int(std::size(kAxisButtons));

constexpr const char* kAutomatic = "automatic";
constexpr const char* kManual = "manual";

PluginState& stateOf(void* appData) { return *static_cast<PluginState*>(appData); }

// ---- Building ----

// A label in column 0 of its row, unattached on the left only.
void addLabel(const char* label, int row, const wchar_t* text) {
  GridPlacement placement = gridPlacement(row, 0);
  ProUIDialogLabelAdd(kDialog, label, &placement);
  ProUILabelTextSet(kDialog, label, text);
  ProUILabelUnattachLeft(kDialog, label);
}

void addCheckbutton(const char* button, int row, const char* textKey, const wchar_t* helpText,
                    bool on) {
  GridPlacement placement = gridPlacement(row, 1);
  ProUIDialogCheckbuttonAdd(kDialog, button, &placement);
  ProUICheckbuttonTextSet(kDialog, button, MessageText(textKey).text);
  ProUICheckbuttonHelptextSet(kDialog, button, helpText);
  if (on) ProUICheckbuttonSet(kDialog, button);
}

// selected null: no button is selected.
void addRadiogroup(const char* group, int row, int count, const char* const* names,
                   const wchar_t* const* labels, const char* helpKey, const char* selected) {
  GridPlacement placement = gridPlacement(row, 1);
  ProUIDialogRadiogroupAdd(kDialog, group, &placement);
  ProUIRadiogroupNamesSet(kDialog, group, count, names);
  ProUIRadiogroupLabelsSet(kDialog, group, count, labels);
  ProUIRadiogroupOrientationSet(kDialog, group, kHorizontal);
  ProUIRadiogroupHelptextSet(kDialog, group, MessageText(helpKey).text);
  if (selected) ProUIRadiogroupSelectednamesSet(kDialog, group, 1, &selected);
}

// The slider's position for a quality: the product in double, cut toward zero. A quality that
// only an edited settings file can hold stays within the position's range (0 for not a number).
int32_t sliderPosition(double quality) {
  const double position = quality * kSliderScale;
  if (std::isnan(position)) return 0;
  if (position <= double(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (position >= double(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return int32_t(position);
}

// The two help texts joined and cut to the buffer: wcscat_s would refuse a second text that does
// not fit whole and leave the buffer empty, so the second is cut instead, never inside a pair.
void joinHelpTexts(const char* firstKey, const char* secondKey,
                   wchar_t (&joined)[kJoinedHelpSize]) {
  const size_t first = copyBounded(MessageText(firstKey).text, joined, kJoinedHelpSize);
  copyBounded(MessageText(secondKey).text, joined + first, kJoinedHelpSize - first);
}

// ---- Reading the controls ----

// The spin box's value; the quality held when the host gives none.
double spinboxQuality(const PluginState& state) {
  double value = state.settings.tessellationQuality;
  ProUISpinboxDoubleGet(kDialog, kSpinbox, &value);
  return value;
}

// The first selected button of a group, empty when none is. The host's array is freed here.
std::string firstSelectedName(const char* group) {
  int count = 0;
  char** names = nullptr;
  ProUIRadiogroupSelectednamesGet(kDialog, group, &count, &names);
  if (!names) return std::string();
  std::string first = count > 0 && names[0] ? names[0] : "";
  ProStringarrayFree(names, count);
  return first;
}

bool isChecked(const char* button) {
  int state = 0;
  ProUICheckbuttonGetState(kDialog, button, &state);
  return state == 1;
}

}  // namespace

void showSettingsDialog(PluginState& state) {
  state.loadSettings();
  ProMdl model = nullptr;
  if (ProMdlCurrentGet(&model) != PROTK_OK) return;
  const PluginSettings& settings = state.settings;

  ProUIDialogCreate(kDialog, nullptr);

  // ---- Rows 0 and 1: the quality as a spin box and as a slider ----
  addLabel("Vistrel_Tess_Level_Label", 0, MessageText("vistrelSettingsLabelTess").text);
  GridPlacement placement = gridPlacement(0, 1);
  ProUIDialogSpinboxAdd(kDialog, kSpinbox, &placement);
  ProUISpinboxInputtypeSet(kDialog, kSpinbox, kSpinboxInputType);
  ProUISpinboxDigitsSet(kDialog, kSpinbox, kSpinboxDigits);
  ProUISpinboxDoubleSet(kDialog, kSpinbox, settings.tessellationQuality);
  ProUISpinboxDoubleincrementSet(kDialog, kSpinbox, kSpinboxIncrement);
  ProUISpinboxFastdoubleincrementSet(kDialog, kSpinbox, kSpinboxFastIncrement);
  ProUISpinboxMindoubleSet(kDialog, kSpinbox, 0.0);
  ProUISpinboxMaxdoubleSet(kDialog, kSpinbox, 1.0);
  ProUISpinboxUpdateActionSet(kDialog, kSpinbox, onQualitySpinboxChanged, &state);
  ProUISpinboxHelptextSet(kDialog, kSpinbox, MessageText("vistrelSettingsTessHelp").text);

  addLabel("Vistrel_Tess_Level_Slider_Label", 1, MessageText("vistrelSettingsLabelTess").text);
  placement = gridPlacement(1, 1);
  ProUIDialogSliderAdd(kDialog, kSlider, &placement);
  ProUISliderLengthSet(kDialog, kSlider, kSliderLength);
  ProUISliderMinintegerSet(kDialog, kSlider, 0);
  ProUISliderMaxintegerSet(kDialog, kSlider, kSliderMaximum);
  ProUISliderIntegerSet(kDialog, kSlider, sliderPosition(settings.tessellationQuality));
  ProUISliderOrientationSet(kDialog, kSlider, kHorizontal);
  ProUISliderUpdateActionSet(kDialog, kSlider, onQualitySliderChanged, &state);
  ProUISliderEnableTracking(kDialog, kSlider);
  ProUISliderHelptextSet(kDialog, kSlider, MessageText("vistrelSettingsTessHelp").text);

  // ---- Rows 2 and 3: materials and exact surfaces ----
  addLabel("Vistrel_Materials_Label", 2, MessageText("vistrelSettingsLabelMaterials").text);
  addCheckbutton(kMaterialsCheck, 2, "vistrelSettingsSeparateMaterialsLabel",
                 MessageText("vistrelSettingsSeparateMaterialsHelp").text,
                 settings.separateMaterials);
  addLabel("Vistrel_NURBS_Label", 3, L"NURBS:");
  addCheckbutton(kNurbsCheck, 3, "vistrelSettingsNURBSLabel",
                 MessageText("vistrelSettingsNURBSHelp").text, settings.includeNURBS);

  // ---- Rows 4 and 5: the up axis and the update selection ----
  addLabel("Vistrel_Axis_Label", 4, MessageText("vistrelSettingsAxisLabel").text);
  const char* axisNames[kAxisCount];
  const wchar_t* axisLabels[kAxisCount];
  for (int i = 0; i < kAxisCount; ++i) {
    axisNames[i] = kAxisButtons[i].name;
    axisLabels[i] = kAxisButtons[i].label;
  }
  // An axis that no button stands for (an edited file) leaves every button unselected.
  const bool knownAxis = settings.upAxis >= 0 && settings.upAxis < kAxisCount;
  addRadiogroup(kAxisGroup, 4, kAxisCount, axisNames, axisLabels, "vistrelSettingsAxisHelp",
                knownAxis ? axisNames[settings.upAxis] : nullptr);

  addLabel("Vistrel_Update_Label", 5, MessageText("vistrelSettingsSelectionLabel").text);
  const char* selectionNames[] = {kAutomatic, kManual};
  const MessageText automaticLabel("vistrelSettingsAutomatic");
  const MessageText manualLabel("vistrelSettingsManual");
  const wchar_t* selectionLabels[] = {automaticLabel.text, manualLabel.text};
  addRadiogroup(kSelectionGroup, 5, 2, selectionNames, selectionLabels,
                "vistrelSettingsSelectionHelp", state.isManualSelection() ? kManual : kAutomatic);

  // ---- Row 6: the mechanism prompt ----
  addLabel("Vistrel_Mechanism_Prompt_Label", 6, MessageText("vistrelPromptForMechanismLabel").text);
  wchar_t promptHelp[kJoinedHelpSize];
  joinHelpTexts("vistrelPromptForMechanismHelp", "vistrelPromptForMechanismHelp2", promptHelp);
  addCheckbutton(kPromptCheck, 6, "vistrelPromptForMechanismCheck", promptHelp,
                 settings.promptForMechanism);

  // ---- Rows 7 and 8: the separator and the buttons ----
  placement = gridPlacement(7, 0);
  ProUIDialogSeparatorAdd(kDialog, "Vistrel_OK_Separator", &placement);
  placement = gridPlacement(8, 0, kButtonLayoutCells);
  ProUIDialogLayoutAdd(kDialog, kButtonLayout, &placement);
  ProUILayoutUnattachLeft(kDialog, kButtonLayout);
  ProUILayoutUnattachRight(kDialog, kButtonLayout);

  // "Vistrel_Export" shows the Render text and runs a render; it writes no scene file.
  const struct {
    const char* name;
    const char* textKey;
    const char* helpKey;
    DialogAction action;
  } buttons[] = {
      {"Vistrel_Update", "vistrelUpdate", "vistrelSettingsUpdateHelp", onSettingsUpdate},
      {"Vistrel_Export", "vistrelRender", "vistrelSettingsExportHelp", onSettingsRender},
      {"Vistrel_OK", "vistrelOK", "vistrelSettingsOkHelp", applySettings},
      {"Vistrel_Cancel", "vistrelCancel", "vistrelSettingsCancelHelp", onSettingsCancel},
  };
  for (int column = 0; column < int(std::size(buttons)); ++column) {
    placement = gridPlacement(0, column);
    ProUILayoutPushbuttonAdd(kDialog, kButtonLayout, buttons[column].name, &placement);
    ProUIPushbuttonTextSet(kDialog, buttons[column].name,
                           MessageText(buttons[column].textKey).text);
  }
  for (const auto& button : buttons)
    ProUIPushbuttonHelptextSet(kDialog, button.name, MessageText(button.helpKey).text);
  for (const auto& button : buttons)
    ProUIPushbuttonActivateActionSet(kDialog, button.name, button.action, &state);

  ProUIDialogDisableResizing(kDialog);
  int status = 0;
  ProUIDialogActivate(kDialog, &status);
  ProUIDialogDestroy(kDialog);
}

// ---- The quality's two controls ----
// Each sets the quality and the other control once; the host runs no action for the value set.

void onQualitySpinboxChanged(const char*, const char*, void* appData) {
  PluginState& state = stateOf(appData);
  const double value = spinboxQuality(state);
  state.setTessellationQuality(float(value));
  ProUISliderIntegerSet(kDialog, kSlider, sliderPosition(value));
}

void onQualitySliderChanged(const char*, const char*, void* appData) {
  PluginState& state = stateOf(appData);
  int position = sliderPosition(state.settings.tessellationQuality);
  ProUISliderIntegerGet(kDialog, kSlider, &position);
  const float quality = float(position) / kSliderScaleFloat;
  state.setTessellationQuality(quality);
  ProUISpinboxDoubleSet(kDialog, kSpinbox, double(quality));
}

// ---- The buttons ----

void applySettings(const char*, const char*, void* appData) {
  PluginState& state = stateOf(appData);
  state.setTessellationQuality(float(spinboxQuality(state)));

  // No selected button, or one of another name, leaves the axis as it is.
  const std::string axis = firstSelectedName(kAxisGroup);
  for (int i = 0; i < kAxisCount; ++i) {
    if (axis == kAxisButtons[i].name) {
      state.setUpAxis(i);
      break;
    }
  }
  state.setSelectionMode(firstSelectedName(kSelectionGroup) == kManual);

  state.setIncludeNURBS(isChecked(kNurbsCheck));
  state.setSeparateMaterials(isChecked(kMaterialsCheck));
  state.setPromptForMechanism(isChecked(kPromptCheck));

  state.saveSettings();
  ProUIDialogExit(kDialog, kExitApplied);
}

// Each applies and saves as OK does, then runs its whole transfer before returning to the host,
// which has been asked to end the dialog by then.
void onSettingsUpdate(const char* dialog, const char* component, void* appData) {
  applySettings(dialog, component, appData);
  updateScene(stateOf(appData));
}

void onSettingsRender(const char* dialog, const char* component, void* appData) {
  applySettings(dialog, component, appData);
  renderScene(stateOf(appData));
}

void onSettingsCancel(const char*, const char*, void* appData) {
  stateOf(appData).restoreTessellationQuality();
  ProUIDialogExit(kDialog, PROTK_CANCELLED);
}
