#include "plugin/core/PluginEntry.h"

#include "plugin/core/Commands.h"
#include "plugin/core/PluginState.h"
#include "scene/orvLive_library.h"

// The host's arguments, texts and error buffer are not used: the start never refuses the load.
int startPlugin(int, char*[], const char*, const char*, ProLine) {
  registerCommands(*PluginState::instance());
  return 0;
}

void stopPlugin() {
  delete PluginState::instancePointer;
  PluginState::instancePointer = nullptr;
  // A live library kept loaded after a Render or Update that did not connect goes with the
  // plug-in, rather than staying in the host once the plug-in's code is unloaded.
  unload_live_library();
}
