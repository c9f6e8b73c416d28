#pragma once
// The plug-in's four commands: their registration with the host, the access function they share,
// and their actions, each running one operation of the plug-in on the state of the process.

#include "platform/toolkit/toolkit.h"

class PluginState;

// Registers "Vistrel Settings", "Vistrel Render", "Vistrel Export" and "Vistrel Update" in this
// order, each with its action, icon and texts, keeping the ids in the state. No status is looked
// at: every call is made whatever the earlier ones answered.
void registerCommands(PluginState& state);

// Every command is available whatever the host asks.
int commandAccess(int mode);

// The actions ignore what the host passes and answer 0.
int onSettingsCommand(CommandId command, void* hostData);
int onRenderCommand(CommandId command, void* hostData);
// Asks for the scene file, starting from the last one chosen, exports into it, tells the user
// whether a complete scene file was written and saves the settings with the chosen file. A file
// box that chose no file (cancelled, or failed) ends the command without a trace.
int onExportCommand(CommandId command, void* hostData);
int onUpdateCommand(CommandId command, void* hostData);
