// The curve that one edge of a contour adds to its trim loop: the parameter-space curve of the
// edge's side on the visited surface, or, for an edge between two other surfaces, of its first
// side on a surface that is not exported.
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/TrimLoops.h"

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
