#pragma once
// The walk of the model open in the host: cameras, then the components of an assembly, then
// the top model's own surfaces.

#include <cstdint>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "plugin/export/TraversalContext.h"

class PluginState;

// Writes into the open top group. root must carry simprepActions and selected; in mode 5 also
// what resolveSimprep gave it. The walk sets the rest of root. name (the top model's narrow
// name) names the group of the top model's own surfaces.
void exportModelTree(PluginState& state, ProMdl topModel, int32_t mode, TraversalContext& root,
                     std::string name);
