#pragma once
// Cameras and units: one camera for the host's current view and one for each saved view of the
// model (exportCameras), and the model's length units per metre (computeMeterScale). Both are
// operations of PluginState, declared in plugin/core/PluginState.h and defined in Cameras.cpp.

#include "plugin/core/PluginState.h"
