// Curve records inside the stand-in: how other areas fill the records the plug-in made.
#pragma once

#include <optional>

#include "platform/toolkit/pro_curvedata.h"
#include "platform/toolkit/session/session_model.h"

namespace tk {

// Puts the curve (none: no curve) into a live record made by ProCurvedataAlloc, dropping what it
// held. False, with a fault reported on behalf of function, when record is no live curve record.
bool fillCurvedata(ProCurvedata* record, const std::optional<Curve>& curve, const char* function);

}  // namespace tk
