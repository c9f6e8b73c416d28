#pragma once
// One component of the walk: a part as a group of its surfaces, a sub-assembly as a nested
// group of its components followed by a group of its own surfaces.

#include "platform/toolkit/toolkit.h"

// A feature visit action; appData is the enclosing level's TraversalContext. Always 0.
ProError visitComponent(ProFeature* component, ProError status, void* appData);
