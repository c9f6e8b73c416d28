#pragma once
// "ExportFinished": the small modal dialog that ends the Export command, one label and an OK
// button.

// Builds and runs the dialog. Its label says that the scene file has been written when
// sceneWritten, else that no complete scene file was written; the dialog is the same otherwise.
void showExportFinishedDialog(bool sceneWritten);

// The OK button's action; its arguments are not used.
void onExportFinishedOk(const char* dialog, const char* component, void* appData);
