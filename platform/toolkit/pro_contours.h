// Contours of a surface and the edges around them.
#pragma once

#include "platform/toolkit/pro_types.h"

// Visits the surface's contours in its order; the filter (when not null) answers 0 to visit a
// contour or PROTK_SKIP to pass it by. Any other answer of the filter or a non-zero answer of the
// action ends the visit with that status.
ProError ProSurfaceContourVisit(ProSurface surface, ProVisitContourAction action,
                                ProVisitContourFilter filter, void* data);
// 1 for an outer contour, -1 for an inner one.
ProError ProContourTraversalGet(ProContour contour, int* traversal);
// Visits the edges of a contour of surface in the contour's order, with the same rules.
ProError ProContourEdgeVisit(ProSurface surface, ProContour contour, ProVisitEdgeAction action,
                             ProVisitEdgeFilter filter, void* data);
ProError ProEdgeIdGet(ProEdge edge, int* id);
