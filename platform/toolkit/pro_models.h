// Models of the session and the host's mode.
#pragma once

#include "platform/toolkit/pro_types.h"

// The model open in the host's window; PROTK_NOT_FOUND when none is open.
ProError ProMdlCurrentGet(ProMdl* model);
ProError ProModeCurrentGet(int* mode);
// The model's name, cut to fit a ProName.
ProError ProMdlNameGet(ProMdl model, ProName name);
ProError ProMdlTypeGet(ProMdl model, int* type);
