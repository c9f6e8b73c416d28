#pragma once
// Which component features of an assembly the walk visits.

#include "platform/toolkit/toolkit.h"

// A feature visit filter; appData is the enclosing level's TraversalContext. 0 visits an active
// component whose model is available, whose layer item has status 1 and whose every layer is
// displayed (status 1 or -1); -7 skips the feature with everything beneath it.
ProError filterVisibleComponent(ProFeature* component, void* appData);
