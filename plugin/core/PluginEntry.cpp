#include "plugin/core/PluginEntry.h"

#include "plugin/core/Commands.h"
#include "plugin/core/PluginState.h"

// The host's arguments, texts and error buffer are not used: the start never refuses the load.
int startPlugin(int, char*[], const char*, const char*, ProLine) {
  registerCommands(*PluginState::instance());
  return 0;
}

void stopPlugin() {
  delete PluginState::instancePointer;
  PluginState::instancePointer = nullptr;
}
