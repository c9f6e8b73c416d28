#pragma once
// "Vistrel_Animation": the modal dialog in which the user names a mechanism frame file before a
// transfer. Its Export button keeps the name in fraPath, reads the file into the state's
// animation tracks and saves the settings.

class PluginState;

// Builds and runs the dialog. True when the user pressed Export; false after Cancel, when the
// dialog ended any other way, or when no model is open (then nothing is shown).
bool showAnimationDialog(PluginState& state);

// The dialog's actions. Browse starts the file box from the state's fraPath and puts the chosen
// file into the input panel; only Export takes the panel's text.
void onAnimationBrowse(const char* dialog, const char* component, void* appData);
// appData: the PluginState.
void onAnimationExport(const char* dialog, const char* component, void* appData);
void onAnimationCancel(const char* dialog, const char* component, void* appData);
