// Edge data records: an interface edge with the surface, direction and curve of both sides.
#include "platform/toolkit/impl/tk_edgedata.h"

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_curvedata.h"

namespace tk {

struct Edgedata {
  Edge edge;
};

}  // namespace tk

namespace {

const char* const kEdgedataKind = "edge data";

// Null fails without a fault; any other pointer that is no live edge data fails with one, reported
// by the ledger before the record is read.
tk::Edgedata* live(ProEdgedata* record, const char* function) {
  return tk::session().ledger().isLive(record, kEdgedataKind, function) ? record : nullptr;
}

}  // namespace

namespace tk {

ProEdgedata* newEdgedata(const Edge& edge, const char* origin) {
  auto* made = newRecord<Edgedata>(kEdgedataKind, origin, Owner::Caller, edge);
  made->edge.model = nullptr;  // a copy, no longer an element of the model
  return made;
}

}  // namespace tk

ProError ProEdgedataGet(ProEdgedata* edge, int* id, int surfaceIds[2], int directions[2],
                        void* uvPoints, ProCurvedata* uvCurves[2], void* xyzCurve) {
  TK_ENTER();
  tk::Edgedata* held = live(edge, __func__);
  // Points and the XYZ curve are refused outright, so PROTK_OK never comes with one of them left
  // unfilled.
  if (!held || uvPoints || xyzCurve) return PROTK_BAD_INPUTS;
  const tk::Edge& data = held->edge;
  // The curves go first because filling them can fail; the id, surfaces and directions are then
  // still untouched, though the curve of side 0 may have been filled already.
  if (uvCurves)
    for (int side = 0; side < 2; ++side)
      if (uvCurves[side] && !tk::fillCurvedata(uvCurves[side], data.curves[side], __func__))
        return PROTK_BAD_INPUTS;
  if (id) *id = data.id;
  for (int side = 0; side < 2; ++side) {
    // Each array is optional, and one index means the same side in all of them.
    if (surfaceIds) surfaceIds[side] = data.surfaceIds[side];
    if (directions) directions[side] = data.directions[side];
  }
  return PROTK_OK;
}

ProError ProEdgedataMemoryFree(ProEdgedata* edge) {
  TK_ENTER();
  // Null is turned away here because the ledger would report it as an unknown pointer.
  if (!edge) return PROTK_BAD_INPUTS;
  return tk::session().ledger().release(edge, kEdgedataKind, __func__) ? PROTK_OK
                                                                       : PROTK_BAD_INPUTS;
}
