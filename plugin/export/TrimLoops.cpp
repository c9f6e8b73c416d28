#include "plugin/export/TrimLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugin/core/PluginState.h"
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/SceneArrays.h"
#include "scene/orvScene_api.h"

namespace {

// A point of the surface's parameter space, as the trim curves' control points give it.
struct UvPoint {
  double u = 0.0;
  double v = 0.0;
};

}  // namespace

// ---- Contour trims ----

// One contour of the visited surface as one trim loop in the trim buffers.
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
  PluginState& state = *PluginState::instance();
  int traversal = 0;
  ProContourTraversalGet(contour, &traversal);
  state.trimNedges.push_back(0);

  ProContourEdgeVisit(*context->surface, contour, collectContourEdge, nullptr, context);
  std::vector<ProCurvedata*> loop = chainTrimCurves(context->edgeCurves);
  context->edgeCurves.clear();  // its records now belong to the loop, or were dropped
  orientTrimLoop(loop, traversal);

  // A curve that cannot be read ends the loop: the curves before it stay, the rest go.
  bool readable = true;
  for (ProCurvedata* curve : loop) {
    readable = readable && appendEdgeCurve(state, curve);
    ProCurvedataMemoryFree(curve);
  }
  // Every loop keeps its entry here, also one ended early, so the two loop buffers stay in step.
  state.trimInside.push_back(traversal == -1 ? 0 : 1);
  return 0;
}

// ---- Contour edges ----

// The curve that one edge of a contour adds to its trim loop: the parameter-space curve of the
// edge's side on the visited surface, or, for an edge between two other surfaces, of its first
// side on a surface that is not exported.
namespace {

// 0 or 1, or -1 when no side of the edge trims the visited surface.
int trimSide(const SurfaceTrimContext& context, const int surfaceIds[2]) {
  int visitedId = 0;
  ProSurfaceIdGet(*context.surface, &visitedId);
  if (surfaceIds[0] == visitedId) return 0;
  if (surfaceIds[1] == visitedId) return 1;
  if (!context.visibleSurfaceIds.count(surfaceIds[0])) return 0;
  if (!context.visibleSurfaceIds.count(surfaceIds[1])) return 1;
  return -1;
}

// The curve when it holds a readable B-spline; otherwise it is released and null returned.
ProCurvedata* readableBspline(ProCurvedata* curve) {
  if (!curve) return nullptr;
  int kind = 0;
  ProCurvedataKindGet(curve, &kind);
  if (kind == PROTK_CURVE_BSPLINE) {
    BsplineCurveData data;  // read only to prove it readable
    if (data.read(curve)) return curve;
  }
  ProCurvedataMemoryFree(curve);
  return nullptr;
}

}  // namespace

ProError collectContourEdge(ProEdge edge, ProError /*status*/, void* appData) {
  auto* context = static_cast<SurfaceTrimContext*>(appData);
  int edgeId = 0;
  if (ProEdgeIdGet(edge, &edgeId) != PROTK_OK) return 0;
  const auto index = context->edgeIndices->find(edgeId);
  if (index == context->edgeIndices->end()) return 0;
  ProEdgedata* edgeData = nullptr;
  if (ProIntfDataEdgeGet(context->interfaceData, index->second, &edgeData) != PROTK_OK || !edgeData)
    return 0;

  ProCurvedata* curves[2] = {nullptr, nullptr};
  ProCurvedataAlloc(&curves[0]);
  ProCurvedataAlloc(&curves[1]);
  int dataId = 0;
  int surfaceIds[2] = {0, 0};
  int directions[2] = {0, 0};
  ProEdgedataGet(edgeData, &dataId, surfaceIds, directions, nullptr, curves, nullptr);

  const int side = trimSide(*context, surfaceIds);
  for (int other = 0; other < 2; ++other)
    if (other != side && curves[other]) ProCurvedataMemoryFree(curves[other]);
  if (side >= 0) {
    ProCurvedata* curve = readableBspline(curves[side]);
    // Direction 1: the side's curve runs against the loop.
    if (curve && directions[side] == 1) curve = reversedCurveCopy(curve);
    if (curve) context->edgeCurves.push_back(curve);
  }
  ProEdgedataMemoryFree(edgeData);
  return 0;
}

// ---- Chaining ----

// Edge curves joined end to end: passes over the curves not yet placed, each placing every curve
// that meets an end of a placed one, until a pass places nothing; one last pass then places what
// still meets and drops the rest.
namespace {

// A curve with its first and last control point, read once.
struct ChainLink {
  ProCurvedata* curve = nullptr;
  bool hasEnds = false;  // false: no control points could be read, so it meets nothing
  UvPoint first;
  UvPoint last;
};

ChainLink linkOf(ProCurvedata* curve) {
  ChainLink link;
  link.curve = curve;
  BsplineCurveData data;
  if (data.read(curve, true) && data.pointCount > 0) {
    const ProPoint3d& first = data.points[0];
    const ProPoint3d& last = data.points[data.pointCount - 1];
    link.hasEnds = true;
    link.first = {first[0], first[1]};
    link.last = {last[0], last[1]};
  }
  return link;
}

bool meet(const UvPoint& a, const UvPoint& b) {
  return std::fabs(a.u - b.u) < 1e-10 && std::fabs(a.v - b.v) < 1e-10;
}

// Where c goes in the chain: after the first curve whose last point meets c's first point, or
// before the first whose first point meets c's last point, whichever comes first in the chain.
// False when c meets no curve of the chain.
bool placeInChain(const std::vector<ChainLink>& chain, const ChainLink& c, size_t* position) {
  if (!c.hasEnds) return false;
  for (size_t k = 0; k < chain.size(); ++k) {
    if (!chain[k].hasEnds) continue;
    if (meet(chain[k].last, c.first)) {
      *position = k + 1;
      return true;
    }
    if (meet(chain[k].first, c.last)) {
      *position = k;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<ProCurvedata*> chainTrimCurves(std::vector<ProCurvedata*> curves) {
  std::vector<ChainLink> input;
  input.reserve(curves.size());
  for (ProCurvedata* curve : curves) input.push_back(linkOf(curve));

  std::vector<ChainLink> chain;
  bool dropping = false;
  while (!input.empty()) {
    bool placed = false;
    std::vector<ChainLink> left;
    for (const ChainLink& c : input) {
      size_t position = 0;
      if (chain.empty()) {
        chain.push_back(c);
        placed = true;
      } else if (placeInChain(chain, c, &position)) {
        chain.insert(chain.begin() + position, c);
        placed = true;
      } else if (dropping) {
        ProCurvedataMemoryFree(c.curve);
      } else {
        left.push_back(c);
      }
    }
    input.swap(left);
    dropping = !placed;
  }

  std::vector<ProCurvedata*> loop;
  loop.reserve(chain.size());
  for (const ChainLink& link : chain) loop.push_back(link.curve);
  return loop;
}

// ---- Orientation ----

// The winding of a trim loop in (u, v), told by the turns at its control points, against the
// contour's traversal value.
namespace {

// The control points of every curve, curve after curve; the shared ends of neighbours twice.
std::vector<UvPoint> loopPoints(const std::vector<ProCurvedata*>& loop) {
  std::vector<UvPoint> points;
  for (ProCurvedata* curve : loop) {
    BsplineCurveData data;
    if (!data.read(curve, true)) continue;
    for (int j = 0; j < data.pointCount; ++j)
      points.push_back({data.points[j][0], data.points[j][1]});
  }
  return points;
}

// Left turns minus right turns over every three points in a row, around the closed sequence; a
// loop running counter-clockwise counts negative at its convex corners.
long turnCount(const std::vector<UvPoint>& p) {
  const size_t n = p.size();
  long count = 0;
  for (size_t i = 0; i < n; ++i) {
    const UvPoint& a = p[i];
    const UvPoint& b = p[(i + 1) % n];
    const UvPoint& c = p[(i + 2) % n];
    const double turn = (c.v - b.v) * (a.u - b.u) - (c.u - b.u) * (a.v - b.v);
    if (turn > 0)
      ++count;
    else if (turn < 0)
      --count;
  }
  return count;
}

}  // namespace

void orientTrimLoop(std::vector<ProCurvedata*>& loop, int traversal) {
  const long count = turnCount(loopPoints(loop));
  const bool reverse = (traversal == 1 && count >= 0) || (traversal == -1 && count < 0);
  if (!reverse) return;
  // Each curve runs backwards in its own place; the order of the curves stays.
  for (ProCurvedata*& curve : loop) curve = reversedCurveCopy(curve);
  loop.erase(std::remove(loop.begin(), loop.end(), nullptr), loop.end());
}

// ---- Curve reversal ----

// A parameter-space B-spline run backwards: the knot intervals in reverse order from the same
// first knot, the weights and control points in reverse order.
void reverseBsplineCurve(ProCurvedata* source, ProCurvedata** target) {
  BsplineCurveData curve;
  if (!target || !*target || !curve.read(source)) return;
  const int m = curve.knotCount;
  const int n = curve.pointCount;

  double* knots = nullptr;
  double* weights = nullptr;
  ProPoint3d* points = nullptr;
  ProArrayAlloc(m, sizeof(double), 1, &knots);
  if (curve.weights) ProArrayAlloc(n, sizeof(double), 1, &weights);
  ProArrayAlloc(n, sizeof(ProPoint3d), 1, &points);
  const bool made = knots && points && (weights || !curve.weights);

  if (made) {
    // A running sum, so the last knot matches the source's only up to rounding.
    if (m > 0) knots[0] = curve.knots[0];
    for (int i = 1; i < m; ++i)
      knots[i] = knots[i - 1] + (curve.knots[m - i] - curve.knots[m - i - 1]);
    for (int j = 0; j < n; ++j) {
      if (weights) weights[j] = curve.weights[n - 1 - j];
      for (int k = 0; k < 3; ++k) points[j][k] = curve.points[n - 1 - j][k];
    }
  }
  // Once filled, the record owns the three arrays; otherwise they are still ours.
  if (made && ProBsplinedataInit(curve.degree, knots, weights, points, m, n, *target) == PROTK_OK)
    return;
  if (knots) ProArrayFree(&knots);
  if (weights) ProArrayFree(&weights);
  if (points) ProArrayFree(&points);
}

ProCurvedata* reversedCurveCopy(ProCurvedata* source) {
  ProCurvedata* copy = nullptr;
  ProCurvedataAlloc(&copy);
  if (copy) reverseBsplineCurve(source, &copy);
  ProCurvedataMemoryFree(source);
  return copy;
}

// ---- Trim arrays ----

// The trim buffers as the eight trim parameters of the open "nurbs" geometry.
void PluginState::writeTrimArrays() {
  if (trimNedges.empty() || trimInside.empty() || edgeOrder.empty() || edgeNknots.empty()) return;
  orvScene_api* api = sceneTarget.get_api();
  const orvParamType ints = PT_ARRAY | PT_INT;
  const orvParamType doubles = PT_ARRAY | PT_DOUBLE;
  setArrayParam(api, "trim_nedges", ints, trimNedges);
  setArrayParam(api, "trim_inside", ints, trimInside);
  setArrayParam(api, "edge_order", ints, edgeOrder);
  setArrayParam(api, "edge_nknots", ints, edgeNknots);
  setArrayParam(api, "edge_min", doubles, edgeMin);
  setArrayParam(api, "edge_max", doubles, edgeMax);
  setArrayParam(api, "edge_knot", doubles, edgeKnot);
  setArrayParam(api, "edge_uvw", doubles, edgeUvw);
}
