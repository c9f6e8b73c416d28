// Edge data records inside the stand-in: how the interface data hands out its edges.
#pragma once

#include "platform/toolkit/pro_edgedata.h"
#include "platform/toolkit/session/session_model.h"

namespace tk {

// A new record holding a copy of the edge, entered in the ledger on behalf of origin; the
// plug-in frees it with ProEdgedataMemoryFree.
ProEdgedata* newEdgedata(const Edge& edge, const char* origin);

}  // namespace tk
