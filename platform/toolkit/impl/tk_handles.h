// Checks of the handles the plug-in passes in.
#pragma once

#include "platform/toolkit/pro_types.h"

namespace tk {

// True for a model the session holds; false for null, and for an unknown pointer with a fault
// reported on behalf of function.
bool knownModel(ProMdl model, const char* function);

}  // namespace tk
