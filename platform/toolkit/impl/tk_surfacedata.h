// Surface data records inside the stand-in: how the interface data, its quilts and the geometry
// item data hand out the exact geometry of a surface.
#pragma once

#include "platform/toolkit/pro_surfacedata.h"
#include "platform/toolkit/session/session_model.h"

namespace tk {

// A new record of surface under id, entered in the ledger as the host's on behalf of origin:
// the record that holds it drops it with dropSurfacedata.
ProSurfacedata* newSurfacedata(const Surface& surface, int id, const char* origin);
void dropSurfacedata(ProSurfacedata* record);

}  // namespace tk
