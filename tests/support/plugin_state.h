// The process's PluginState as tests use it: a fresh one for each test, whatever ran before, and
// none left behind.
#pragma once

#include "plugin/core/PluginState.h"

inline void deletePluginState() {
  delete PluginState::instancePointer;
  PluginState::instancePointer = nullptr;
}

inline PluginState* freshPluginState() {
  deletePluginState();
  return PluginState::instance();
}
