#pragma once
// "Vistrel_Settings": the modal dialog in which the user edits six of the eight options. Only the
// tessellation quality changes while it is open, with its spin box and slider kept in step; OK
// applies the rest and saves the settings file, Cancel puts back the quality held before the last
// change, and Update and Render apply and save as OK does and then run that transfer.

class PluginState;

// Re-reads the settings file, then builds and runs the dialog when a model is open; with none,
// nothing is shown.
void showSettingsDialog(PluginState& state);

// The dialog's actions; appData is the PluginState. Each names the dialog and its components by
// their fixed names, whatever names it is called with.
void applySettings(const char* dialog, const char* component, void* appData);  // OK
void onSettingsUpdate(const char* dialog, const char* component, void* appData);
void onSettingsRender(const char* dialog, const char* component, void* appData);
void onSettingsCancel(const char* dialog, const char* component, void* appData);
void onQualitySpinboxChanged(const char* dialog, const char* component, void* appData);
void onQualitySliderChanged(const char* dialog, const char* component, void* appData);
