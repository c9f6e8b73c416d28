// One contour of the visited surface as one trim loop in the trim buffers.
#include "plugin/core/PluginState.h"
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/TrimLoops.h"

#include <limits>

namespace {

// Appends the curve to the edge buffers and counts it in the last loop. False, with nothing
// appended, when its B-spline cannot be read.
bool appendEdgeCurve(PluginState& state, ProCurvedata* curve) {
  BsplineCurveData data;
  if (!data.read(curve)) return false;
  state.edgeOrder.push_back(data.degree + 1);
  double smallest = std::numeric_limits<double>::max();
  double largest = -std::numeric_limits<double>::max();
  for (int i = 0; i < data.knotCount; ++i) {
    const double knot = data.knots[i];
    state.edgeKnot.push_back(knot);
    if (knot < smallest) smallest = knot;
    if (knot > largest) largest = knot;
  }
  state.edgeNknots.push_back(data.knotCount);
  state.trimNedges.back() += 1;
  state.edgeMin.push_back(smallest);
  state.edgeMax.push_back(largest);
  for (int j = 0; j < data.pointCount; ++j) {
    state.edgeUvw.push_back(data.points[j][0]);
    state.edgeUvw.push_back(data.points[j][1]);
    state.edgeUvw.push_back(data.weights ? data.weights[j] : 1.0);
  }
  return true;
}

}  // namespace

ProError collectContourTrims(ProContour contour, ProError /*status*/, void* appData) {
  auto* context = static_cast<SurfaceTrimContext*>(appData);
  PluginState* state = PluginState::instance();
  int traversal = 0;
  ProContourTraversalGet(contour, &traversal);
  state->trimNedges.push_back(0);

  ProContourEdgeVisit(*context->surface, contour, collectContourEdge, nullptr, context);
  std::vector<ProCurvedata*> loop = chainTrimCurves(context->edgeCurves);
  context->edgeCurves.clear();  // its records now belong to the loop, or were dropped
  orientTrimLoop(loop, traversal);

  // A curve that cannot be read ends the loop: the curves before it stay, the rest go.
  bool readable = true;
  for (ProCurvedata* curve : loop) {
    readable = readable && appendEdgeCurve(*state, curve);
    ProCurvedataMemoryFree(curve);
  }
  // Every loop keeps its entry here, also one ended early, so the two loop buffers stay in step.
  state->trimInside.push_back(traversal == -1 ? 0 : 1);
  return 0;
}
