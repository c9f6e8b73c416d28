#pragma once
// The model walk: the model open in the host written into the open top group, cameras first, then
// the components of an assembly, then the top model's own surfaces. Each level of the walk has its
// traversal context; the host's feature visit runs the component filter and the component visit
// on each component feature of a level.

#include <cstdint>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/core/Transform.h"

class PluginState;

// ---- Traversal context ----

// One level of the walk: the top model, or a sub-assembly while its components are visited.
struct TraversalContext {
  // From the top model down to this level; length 0 at the top.
  ProAsmcomppath componentPath{};
  ProMdl model = nullptr;
  // The state's stamps of each component at its last transfer.
  ComponentPathMap<ProVerstamp>* componentVersions = nullptr;
  // Shown under the chosen simplified representation.
  bool visible = true;
  // This level is, or lies under, a component that the user picked for an update.
  bool selected = false;
  // Default rule of the chosen representation; the including rule when there is none.
  int32_t simprepDefaultRule = PROTK_SIMPREP_RULE_INCLUDE;
  // The chosen representation's actions by component path; owned by the output run.
  ComponentPathMap<ProSimprepAction>* simprepActions = nullptr;
  // Inverse of this level's transform in the top model.
  Transform inverseGroupTransform = kIdentityTransform;
};

// ---- Model walk ----

// Writes into the open top group. root must carry simprepActions and selected; in mode 5 also
// what resolveSimprep gave it. The walk sets the rest of root. name (the top model's narrow
// name) names the group of the top model's own surfaces.
void exportModelTree(PluginState& state, ProMdl topModel, int32_t mode, TraversalContext& root,
                     std::string name);

// ---- Component filter ----

// A feature visit filter; appData is the enclosing level's TraversalContext. 0 visits an active
// component whose model is available, whose layer item has status 1 and whose every layer is
// displayed (status 1 or -1); -7 skips the feature with everything beneath it.
ProError filterVisibleComponent(ProFeature* component, void* appData);

// ---- Component visit ----

// A feature visit action; appData is the enclosing level's TraversalContext. Always 0. A part is
// written as a group of its surfaces, a sub-assembly as a nested group of its components followed
// by a group of its own surfaces.
ProError visitComponent(ProFeature* component, ProError status, void* appData);
