#pragma once
// One level of the model walk: the top model, or a sub-assembly while its components are visited.

#include <cstdint>

#include "platform/toolkit/toolkit.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/core/Transform.h"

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
  // Default rule of the chosen representation; 2 when there is none.
  int32_t simprepDefaultRule = 2;
  // The chosen representation's actions by component path; owned by the output run.
  ComponentPathMap<ProSimprepAction>* simprepActions = nullptr;
  // Inverse of this level's transform in the top model.
  Transform inverseGroupTransform = kIdentityTransform;
};
