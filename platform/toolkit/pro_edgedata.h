// Edge data records: an edge of a part's interface data with both of its sides.
#pragma once

#include "platform/toolkit/pro_curvedata.h"
#include "platform/toolkit/pro_types.h"

namespace tk {
struct Edgedata;
}  // namespace tk

typedef tk::Edgedata ProEdgedata;

// The edge's id, and per side (index 0 and 1) the id of the surface on that side, the side's
// direction value and its parameter-space curve, filled into the caller's record uvCurves[i]
// (made with ProCurvedataAlloc; a null entry is passed by; a side without a curve leaves its
// record empty). Every output may be null when not wanted. uvPoints and xyzCurve stand for
// outputs this host does not give and must be null.
ProError ProEdgedataGet(ProEdgedata* edge, int* id, int surfaceIds[2], int directions[2],
                        void* uvPoints, ProCurvedata* uvCurves[2], void* xyzCurve);
// Frees a record handed out by the interface data.
ProError ProEdgedataMemoryFree(ProEdgedata* edge);
