/*
 * Builds a two-row modal dialog, blocks in its activation until the OK action exits it, then
 * destroys it. Components are addressed by name, so each is added before its text or action is
 * set.
 */
#include "plugin/ui/ExportFinishedDialog.h"

#include "platform/toolkit/toolkit.h"
#include "plugin/ui/DialogToolkit.h"

namespace {

constexpr const char* kDialog = "ExportFinished";
constexpr const char* kLabel = "ExportFinishedLabel";
constexpr const char* kOk = "ExportOk";

}  // namespace

void showExportFinishedDialog(bool sceneWritten) {
  ProUIDialogCreate(kDialog, nullptr);

  GridPlacement placement = gridPlacement(0, 0);
  ProUIDialogLabelAdd(kDialog, kLabel, &placement);
  // The temporary MessageText lives until this statement ends, so its buffer outlasts the call
  // that reads it.
  ProUILabelTextSet(
      kDialog, kLabel,
      MessageText(sceneWritten ? "vistrelExportFinishedLabel" : "vistrelExportFailedLabel").text);

  placement = gridPlacement(1, 0);
  ProUIDialogPushbuttonAdd(kDialog, kOk, &placement);
  ProUIPushbuttonTextSet(kDialog, kOk, MessageText("vistrelOK").text);
  ProUIPushbuttonActivateActionSet(kDialog, kOk, onExportFinishedOk, nullptr);

  // It returns once the user has pressed OK; no status is asked for.
  ProUIDialogActivate(kDialog, nullptr);
  ProUIDialogDestroy(kDialog);
}

void onExportFinishedOk(const char*, const char*, void*) { ProUIDialogExit(kDialog, 0); }
