/*
 * Runs the modal dialog that asks for a .fra animation file before a transfer. showAnimationDialog
 * builds the dialog, blocks while the user works in it, then destroys it and turns its exit status
 * into the result; on false, renderScene and updateScene send nothing. The button handlers run
 * inside that blocking call: browsing only fills the input panel, while exporting takes the
 * panel's text, stores it in the plugin state and hands the opened file to readFraAnimation.
 */
#include "plugin/ui/AnimationDialog.h"

#include <cstdio>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "platform/win32/win32.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/MechanismAnimation.h"
#include "plugin/ui/BoundedCopy.h"
#include "plugin/ui/DialogToolkit.h"
#include "plugin/ui/FileBoxStart.h"

namespace {

constexpr const char* kDialog = "Vistrel_Animation";
constexpr const char* kLabel = "Vistrel_Animation_Label";
constexpr const char* kLayout = "Vistrel_Animation_Layout";
constexpr const char* kPanel = "Vistrel_Animation_Inputpanel";
constexpr const char* kBrowse = "Vistrel_Animation_Browse";
constexpr const char* kSeparator = "Vistrel_OK_Separator";
constexpr const char* kButtonLayout = "Vistrel_Animation_OK_Layout";
constexpr const char* kExport = "Vistrel_Animation_Export";
constexpr const char* kCancel = "Vistrel_Animation_Cancel";

constexpr int kPanelInputType = 1;
constexpr int kPanelMaxLength = 260;
// The stored path reaches the panel through a buffer of this many characters.
constexpr size_t kPanelStartSize = 1024;

// Cancel has to exit with a different value, since showAnimationDialog tells the two buttons apart
// by this status alone.
constexpr int kExitExport = 0;

}  // namespace

bool showAnimationDialog(PluginState& state) {
  ProMdl model = nullptr;
  // The model is only probed for; leaving here comes before the dialog is created, so there is
  // nothing to destroy.
  if (ProMdlCurrentGet(&model) != PROTK_OK) return false;

  ProUIDialogCreate(kDialog, nullptr);

  // The first number runs from 0 to 3 over the label, the input layout, the separator and the
  // button layout. Inside a layout the numbers start again, so the panel is at (0, 0) and Browse
  // at (0, 1).
  GridPlacement placement = gridPlacement(0, 0);
  ProUIDialogLabelAdd(kDialog, kLabel, &placement);
  // The MessageText temporary lives until the end of the statement, so its text is valid only
  // during the call.
  ProUILabelTextSet(kDialog, kLabel, MessageText("vistrelAnimationLabel").text);
  ProUILabelUnattachLeft(kDialog, kLabel);
  ProUILabelUnattachRight(kDialog, kLabel);

  placement = gridPlacement(1, 0);
  ProUIDialogLayoutAdd(kDialog, kLayout, &placement);

  placement = gridPlacement(0, 0);
  ProUILayoutInputpanelAdd(kDialog, kLayout, kPanel, &placement);
  ProUIInputpanelInputtypeSet(kDialog, kPanel, kPanelInputType);
  ProUIInputpanelMaxlenSet(kDialog, kPanel, kPanelMaxLength);

  placement = gridPlacement(0, 1);
  ProUILayoutPushbuttonAdd(kDialog, kLayout, kBrowse, &placement);
  ProUIPushbuttonTextSet(kDialog, kBrowse, MessageText("vistrelBrowse").text);
  ProUIPushbuttonActivateActionSet(kDialog, kBrowse, onAnimationBrowse, &state);

  placement = gridPlacement(2, 0);
  ProUIDialogSeparatorAdd(kDialog, kSeparator, &placement);

  placement = gridPlacement(3, 0);
  ProUIDialogLayoutAdd(kDialog, kButtonLayout, &placement);
  ProUILayoutUnattachLeft(kDialog, kButtonLayout);
  ProUILayoutUnattachRight(kDialog, kButtonLayout);

  placement = gridPlacement(0, 0);
  ProUILayoutPushbuttonAdd(kDialog, kButtonLayout, kExport, &placement);
  ProUIPushbuttonTextSet(kDialog, kExport, MessageText("vistrelOk").text);

  placement = gridPlacement(0, 1);
  ProUILayoutPushbuttonAdd(kDialog, kButtonLayout, kCancel, &placement);
  ProUIPushbuttonTextSet(kDialog, kCancel, MessageText("vistrelCancel").text);

  ProUIPushbuttonHelptextSet(kDialog, kExport, MessageText("vistrelAnimationExportHelp").text);
  ProUIPushbuttonHelptextSet(kDialog, kCancel, MessageText("vistrelCancel").text);

  ProUIPushbuttonActivateActionSet(kDialog, kExport, onAnimationExport, &state);
  ProUIPushbuttonActivateActionSet(kDialog, kCancel, onAnimationCancel, &state);

  ProUIDialogDisableResizing(kDialog);

  const std::wstring& fraPath = state.settings.fraPath;
  if (!fraPath.empty()) {
    wchar_t start[kPanelStartSize];
    copyBounded(fraPath, start, kPanelStartSize);
    ProUIInputpanelValueSet(kDialog, kPanel, start);
  }

  int status = 0;
  // Returns once a handler calls ProUIDialogExit, so the state passed to the handlers outlives
  // their use of it.
  ProUIDialogActivate(kDialog, &status);
  ProUIDialogDestroy(kDialog);
  return status == kExitExport;
}

void onAnimationBrowse(const char*, const char*, void*) {
  // Starts from the stored path, not from what is typed in the panel, which reaches the settings
  // only on export.
  const FileBoxStart start = fileBoxStart(PluginState::instance()->getSettings().fraPath);
  ProPath chosen = {};
  // Only a chosen file counts: a cancel, or a box that failed, leaves the panel as it was.
  if (ProFileOpen(L"Locate .fra animation", L"*.fra", nullptr, nullptr, start.folder, start.name,
                  chosen) != PROTK_OK) {
    return;
  }
  chosen[PROTK_PATH_SIZE - 1] = L'\0';
  ProUIInputpanelValueSet(kDialog, kPanel, chosen);
  ProUIPushbuttonEnable(kDialog, kExport);
}

void onAnimationExport(const char*, const char*, void* appData) {
  PluginState& state = *static_cast<PluginState*>(appData);
  wchar_t* text = nullptr;
  ProUIInputpanelWidestringGet(kDialog, kPanel, &text);
  // A panel whose text the host does not hand out counts as empty.
  const std::wstring path = text ? text : L"";
  state.setFraPath(path);

  FILE* stream = nullptr;
  // A file that does not open is skipped without stopping the export: the path is still saved and
  // the dialog still exits with kExitExport.
  if (_wfopen_s(&stream, path.c_str(), L"r") == 0 && stream) {
    readFraAnimation(state, stream);
    std::fclose(stream);
  }
  state.saveSettings();
  ProUIDialogExit(kDialog, kExitExport);
  // The path above is a separate copy, so the host's string can be released here.
  if (text) ProWstringFree(text);
}

// Leaves the state untouched: text typed or browsed to is dropped with the dialog.
void onAnimationCancel(const char*, const char*, void*) {
  ProUIDialogExit(kDialog, PROTK_CANCELLED);
}
