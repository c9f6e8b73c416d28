// Version stamps of models: a model's stamp changes whenever the model does.
#pragma once

#include "platform/toolkit/pro_types.h"

// The model's current stamp. Stamps belong to the host and stay valid for the whole run of the
// process; the caller frees nothing.
ProError ProMdlVerstampGet(ProMdl model, ProVerstamp* stamp);
// 1 when the two stamps are equal, 0 when they differ; PROTK_BAD_INPUTS for a handle that is no
// stamp.
ProError ProVerstampEqual(ProVerstamp a, ProVerstamp b);
