#pragma once
// Trim loops of one exact surface: the contours of a collected part surface, each chained from the
// parameter-space curves of its edges into one loop, oriented, and appended to the trim buffers of
// PluginState; writeTrimArrays (a PluginState operation, defined in TrimLoops.cpp) then writes the
// buffers as the trim parameters of the "nurbs" geometry.

#include <map>
#include <set>
#include <vector>

#include "platform/toolkit/toolkit.h"

// ---- Contour trims ----

// App data of the contour visit of one exact surface.
struct SurfaceTrimContext {
  ProSurface* surface = nullptr;                    // the collected surface visited; not owned
  ProIntfData* interfaceData = nullptr;             // the part's interface data; not owned
  const std::map<int, int>* edgeIndices = nullptr;  // edge id -> index in interfaceData; not owned
  // The ids of every collected surface of the part: the collection's own set, not owned.
  const std::set<int>* visibleSurfaceIds = nullptr;
  std::vector<ProCurvedata*> edgeCurves;  // curves of the contour being visited
};

// Contour visit action; context is the SurfaceTrimContext. Appends one loop to the trim buffers
// of PluginState::instance(). Returns 0.
ProError collectContourTrims(ProContour contour, ProError status, void* context);

// ---- Contour edges ----

// Edge visit action; context is the SurfaceTrimContext. Appends at most one curve, the edge's
// side that trims the visited surface, to its edgeCurves. Returns 0.
ProError collectContourEdge(ProEdge edge, ProError status, void* context);

// ---- Chaining ----

// The curves joined end to end into one loop; takes over every record of curves, releasing
// those that join nothing.
std::vector<ProCurvedata*> chainTrimCurves(std::vector<ProCurvedata*> curves);

// ---- Orientation ----

// Runs every curve of the loop backwards, in place, when the loop's winding in (u, v) disagrees
// with the contour's traversal value (1 or -1; any other value leaves the loop alone).
void orientTrimLoop(std::vector<ProCurvedata*>& loop, int traversal);

// ---- Curve reversal ----

// Fills *target, an empty record from ProCurvedataAlloc, with the source curve run backwards;
// the source is left unchanged.
void reverseBsplineCurve(ProCurvedata* source, ProCurvedata** target);

// A new record holding source run backwards; source is released either way. Null when the host
// could not make the record.
ProCurvedata* reversedCurveCopy(ProCurvedata* source);
