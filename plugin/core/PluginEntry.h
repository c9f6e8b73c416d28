#pragma once
// The plug-in's start and stop: what the host's DLL-mode runtime calls once the module is loaded
// and before it is unloaded. The runtime's face declares both (platform/toolkit/pro_runtime.h,
// reached through toolkit.h), since it calls them; PluginEntry.cpp defines them:
//
//   int startPlugin(int argc, char* argv[], const char* version, const char* build,
//                   ProLine errorText);  builds the state, registers the commands, returns 0
//   void stopPlugin();                   deletes the state, when there is one, and unloads the
//                                        live library when it is still loaded; saves nothing

#include "platform/toolkit/toolkit.h"
