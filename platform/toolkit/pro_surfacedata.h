// Surface data records: a surface's exact geometry as the host hands it out (form, parameter
// range, shape, id and contours), and the geometry item data that carries one.
#pragma once

#include "platform/toolkit/pro_curvedata.h"
#include "platform/toolkit/pro_tessellation.h"
#include "platform/toolkit/pro_types.h"

namespace tk {
struct Surfacedata;
}  // namespace tk

typedef tk::Surfacedata ProSurfacedata;

// Forms of surface the host tells apart.
constexpr int PROTK_SRF_BSPLINE = 1;
constexpr int PROTK_SRF_OTHER = 0;  // a form the host keeps in another way (plane, cylinder ...)

// A contour of a surface: its traversal value and a toolkit array of the int32 ids of its edges.
// Both the record and the array are the host's.
struct ProContourdata {
  int traversal;  // 1 outer, -1 inner
  int* edgeIds;
};

// The shape of a surface data record, for the getter of its form (ProBsplinesrfdataGet); valid
// as long as that record.
struct ProSurfaceshapedata {
  const ProSurfacedata* surface;
};

// The record's fields; every output may be null when not wanted.
ProError ProSurfacedataFieldsGet(const ProSurfacedata* surface, int* type, ProUvParam uvMin,
                                 ProUvParam uvMax, int* orientation, ProSurfaceshapedata* shape,
                                 int* id);
// The record's contours: a toolkit array of ProContourdata (empty for a surface without any) that
// belongs to the record.
ProError ProSurfacedataContourArrayGet(const ProSurfacedata* surface, ProContourdata** contours);

// The B-spline of a shape: degrees in u and v, the knots in u and in v, the weights (null for a
// surface without weights) and the control points, v running fastest (point u * nv + v of nu x nv
// points), with their counts. The arrays are toolkit arrays that belong to the surface data.
// PROTK_BAD_CONTEXT for a shape of another form.
ProError ProBsplinesrfdataGet(const ProSurfaceshapedata* shape, int degree[2], double** uKnots,
                              double** vKnots, double** weights, ProPoint3d** points,
                              int* uKnotCount, int* vKnotCount, int* pointCount);

// A geometry item's data; for a surface the second field holds its surface data, which belongs
// to this record.
struct ProGeomitemdata {
  int type;  // PROTK_ITEM_SURFACE
  ProSurfacedata* surfaceData;
};

// The exact geometry of a solid's surface; the caller frees it with ProGeomitemdataFree.
ProError ProSurfaceDataGet(ProSurface surface, ProGeomitemdata** data);
// Frees the record and what it holds, and sets the pointer to null.
ProError ProGeomitemdataFree(ProGeomitemdata** data);
