// Following component ids down an assembly, for the functions that take or make component paths.
#pragma once

#include "platform/toolkit/pro_types.h"
#include "platform/toolkit/session/session_model.h"

namespace tk {

// The component feature of that id in model, or null (no such feature, or not a component).
const Feature* componentFeature(const Model& model, int id);

// The model at the end of the path of length ids from owner (owner itself for length 0), or
// null when length is outside 0 to PROTK_PATH_IDS or an id leads to no available component.
ProMdl modelAtPath(ProMdl owner, const int* ids, int length);

}  // namespace tk
