// The trim buffers as the eight trim parameters of the open "nurbs" geometry.
#include "plugin/core/PluginState.h"
#include "scene/orvScene_api.h"

#include <cstdint>

namespace {

// The parameter record points into the buffer and counts elements, not bytes, so the buffer must
// stay unchanged during the call.
template <class Element>
void setArray(orvScene_api* api, const char* name, orvParamType type,
              const std::vector<Element>& buffer) {
  const orvParamArray array{buffer.data(), static_cast<uint32_t>(buffer.size())};
  api->set_param(name, type, &array);
}

}  // namespace

void PluginState::writeTrimArrays() {
  // Loops without a readable curve leave the edge buffers empty, and then no trim parameter is
  // written. One loop of two curves with 4 knots and 2 points each gives 8 knots and 12 uvw
  // values.
  if (trimNedges.empty() || trimInside.empty() || edgeOrder.empty() || edgeNknots.empty()) return;
  orvScene_api* api = sceneTarget.get_api();
  const orvParamType ints = PT_ARRAY | PT_INT;
  const orvParamType doubles = PT_ARRAY | PT_DOUBLE;
  setArray(api, "trim_nedges", ints, trimNedges);
  setArray(api, "trim_inside", ints, trimInside);
  setArray(api, "edge_order", ints, edgeOrder);
  setArray(api, "edge_nknots", ints, edgeNknots);
  setArray(api, "edge_min", doubles, edgeMin);
  setArray(api, "edge_max", doubles, edgeMax);
  setArray(api, "edge_knot", doubles, edgeKnot);
  setArray(api, "edge_uvw", doubles, edgeUvw);
}
