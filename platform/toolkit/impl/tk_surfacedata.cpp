// Surface data records: the form, parameter range, B-spline shape, id and contours of a surface,
// each array a toolkit array that belongs to the record.
#include "platform/toolkit/impl/tk_surfacedata.h"

#include <vector>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"

namespace tk {

// One surface's data as the getters hand it out. newSurfacedata fills it once, and the getters
// pass on pointers to its arrays rather than copies, so those pointers last only until
// dropSurfacedata releases the record. A surface without knots keeps PROTK_SRF_OTHER, zero ranges
// and null shape arrays.
struct Surfacedata {
  int type = PROTK_SRF_OTHER;
  int id = 0;
  ProUvParam uvMin = {0, 0};
  ProUvParam uvMax = {0, 0};
  int degree[2] = {0, 0};
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  double* weights = nullptr;  // null: no weights
  ProPoint3d* points = nullptr;
  int uKnotCount = 0;
  int vKnotCount = 0;
  int pointCount = 0;
  // ProBsplinesrfdataGet refuses the shape when this is false, because its caller gets no separate
  // weight count and would take pointCount for it.
  bool weightsFit = true;  // one weight per control point, or none
  ProContourdata* contours = nullptr;
  std::vector<void*> arrays;  // every toolkit array of the record
};

}  // namespace tk

namespace {

const char* const kSurfacedataKind = "surface data";
const char* const kGeomitemdataKind = "geometry item data";

// Asks the ledger about the address before a getter reads through it; a null result becomes
// PROTK_BAD_INPUTS in each caller.
const tk::Surfacedata* live(const ProSurfacedata* record, const char* function) {
  return tk::session().ledger().isLive(record, kSurfacedataKind, function) ? record : nullptr;
}

// A host-owned toolkit array of the record, holding values.
template <class Element, class Source, class Copy>
Element* hostArray(tk::Surfacedata& record, const std::vector<Source>& values, Copy copy,
                   const char* origin) {
  auto* made = static_cast<Element*>(
      tk::newArrayToFill(int(values.size()), sizeof(Element), tk::Owner::Host, origin));
  // Every array made here must join this list, since dropSurfacedata finds the arrays to release
  // through it alone.
  record.arrays.push_back(made);
  for (size_t i = 0; i < values.size(); ++i) copy(made[i], values[i]);
  return made;
}

void copyValue(double& to, double from) { to = from; }
void copyPoint(ProPoint3d& to, const tk::Point& from) {
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// The parameter range of one direction, where its knots give one.
void rangeOf(const std::vector<double>& knots, int degree, double& low, double& high) {
  // The domain runs from knots[degree] to knots[last], where last is the control point count.
  // Degree 3 with knots 0 0 0 0 1 1 1 1 gives last = 8 - 3 - 1 = 4, so the range is knots[3] = 0
  // to knots[4] = 1. The signed type lets a short knot vector give a negative last instead of
  // wrapping round.
  const long long last = (long long)knots.size() - degree - 1;
  // Too few knots for the degree leave low and high as they were, which is 0 and 0 in a new
  // record.
  if (degree < 0 || last < degree) return;
  low = knots[size_t(degree)];
  high = knots[size_t(last)];
}

}  // namespace

namespace tk {

ProSurfacedata* newSurfacedata(const Surface& surface, int id, const char* origin) {
  auto* made = newRecord<Surfacedata>(kSurfacedataKind, origin, Owner::Host);
  made->id = id;
  const BsplineSurface& shape = surface.shape;
  // Knots in either direction are enough to count as a B-spline; the shape is copied as it stands,
  // without checking the counts against the degrees.
  if (!shape.uKnots.empty() || !shape.vKnots.empty()) {
    made->type = PROTK_SRF_BSPLINE;
    made->degree[0] = shape.uDegree;
    made->degree[1] = shape.vDegree;
    made->uKnots = hostArray<double>(*made, shape.uKnots, copyValue, origin);
    made->vKnots = hostArray<double>(*made, shape.vKnots, copyValue, origin);
    if (!shape.weights.empty())
      made->weights = hostArray<double>(*made, shape.weights, copyValue, origin);
    made->points = hostArray<ProPoint3d>(*made, shape.points, copyPoint, origin);
    made->uKnotCount = int(shape.uKnots.size());
    made->vKnotCount = int(shape.vKnots.size());
    made->pointCount = int(shape.points.size());
    made->weightsFit = shape.weights.empty() || shape.weights.size() == shape.points.size();
    rangeOf(shape.uKnots, shape.uDegree, made->uvMin[0], made->uvMax[0]);
    rangeOf(shape.vKnots, shape.vDegree, made->uvMin[1], made->uvMax[1]);
  }
  // Contours are recorded for both surface types, so this stays outside the B-spline branch.
  made->contours = static_cast<ProContourdata*>(
      newArray(int(surface.contours.size()), sizeof(ProContourdata), Owner::Host, origin));
  made->arrays.push_back(made->contours);
  for (size_t i = 0; i < surface.contours.size(); ++i) {
    const Contour& contour = surface.contours[i];
    int* ids =
        static_cast<int*>(newArray(int(contour.edgeIds.size()), sizeof(int), Owner::Host, origin));
    // The contour array holds only pointers to the id arrays, so each id array is listed for
    // release on its own.
    made->arrays.push_back(ids);
    for (size_t k = 0; k < contour.edgeIds.size(); ++k) ids[k] = contour.edgeIds[k];
    made->contours[i] = ProContourdata{contour.traversal, ids};
  }
  return made;
}

void dropSurfacedata(ProSurfacedata* record) {
  if (!record) return;
  Ledger& ledger = session().ledger();
  // The arrays go first because the list naming them is part of the record. Releasing the record
  // before the loop would leave nothing valid to walk.
  for (void* array : record->arrays) ledger.releaseHost(array);
  ledger.releaseHost(record);
}

}  // namespace tk

// Each output is optional and is skipped when null. The ranges are copied, while the shape output
// only points back to this record.
ProError ProSurfacedataFieldsGet(const ProSurfacedata* surface, int* type, ProUvParam uvMin,
                                 ProUvParam uvMax, int* orientation, ProSurfaceshapedata* shape,
                                 int* id) {
  TK_ENTER();
  const tk::Surfacedata* held = live(surface, __func__);
  if (!held) return PROTK_BAD_INPUTS;
  if (type) *type = held->type;
  for (int k = 0; k < 2; ++k) {
    if (uvMin) uvMin[k] = held->uvMin[k];
    if (uvMax) uvMax[k] = held->uvMax[k];
  }
  if (orientation) *orientation = 1;
  // No shape data is copied: ProBsplinesrfdataGet follows this pointer later and checks it with
  // the ledger again, as the record may have been released in between.
  if (shape) shape->surface = held;
  if (id) *id = held->id;
  return PROTK_OK;
}

ProError ProSurfacedataContourArrayGet(const ProSurfacedata* surface, ProContourdata** contours) {
  TK_ENTER();
  const tk::Surfacedata* held = live(surface, __func__);
  if (!held || !contours) return PROTK_BAD_INPUTS;
  *contours = held->contours;
  return PROTK_OK;
}

// The arrays handed out still belong to the record, so the caller must not free them. A null
// weights result means that the surface has no weights.
ProError ProBsplinesrfdataGet(const ProSurfaceshapedata* shape, int degree[2], double** uKnots,
                              double** vKnots, double** weights, ProPoint3d** points,
                              int* uKnotCount, int* vKnotCount, int* pointCount) {
  TK_ENTER();
  if (!shape) return PROTK_BAD_INPUTS;
  const tk::Surfacedata* held = live(shape->surface, __func__);
  if (!held) return PROTK_BAD_INPUTS;
  if (held->type != PROTK_SRF_BSPLINE || !held->weightsFit) return PROTK_BAD_CONTEXT;
  if (degree) {
    degree[0] = held->degree[0];
    degree[1] = held->degree[1];
  }
  if (uKnots) *uKnots = held->uKnots;
  if (vKnots) *vKnots = held->vKnots;
  if (weights) *weights = held->weights;
  if (points) *points = held->points;
  if (uKnotCount) *uKnotCount = held->uKnotCount;
  if (vKnotCount) *vKnotCount = held->vKnotCount;
  if (pointCount) *pointCount = held->pointCount;
  return PROTK_OK;
}

ProError ProSurfaceDataGet(ProSurface surface, ProGeomitemdata** data) {
  TK_ENTER();
  if (!data || !tk::knownSurface(surface, __func__)) return PROTK_BAD_INPUTS;
  // Two records with different owners: the outer one is the caller's to free, while the surface
  // data inside is the host's and goes when ProGeomitemdataFree drops it.
  ProSurfacedata* surfaceData = tk::newSurfacedata(*surface, surface->id, __func__);
  *data = tk::newRecord<ProGeomitemdata>(kGeomitemdataKind, __func__, tk::Owner::Caller,
                                         PROTK_ITEM_SURFACE, surfaceData);
  return PROTK_OK;
}

ProError ProGeomitemdataFree(ProGeomitemdata** data) {
  TK_ENTER();
  if (!data || !*data) return PROTK_BAD_INPUTS;
  ProGeomitemdata* record = *data;
  const tk::Ledger::Entry* entry = tk::session().ledger().find(record);
  // The nested data is dropped only once the ledger confirms the kind, since surfaceData cannot be
  // read from an unknown address. This must precede the release below, after which the record can
  // no longer be read.
  if (entry && entry->is(kGeomitemdataKind)) tk::dropSurfacedata(record->surfaceData);
  // On failure the caller's pointer is left unchanged; on success it is set to null, so a second
  // call with it returns PROTK_BAD_INPUTS.
  if (!tk::session().ledger().release(record, kGeomitemdataKind, __func__)) return PROTK_BAD_INPUTS;
  *data = nullptr;
  return PROTK_OK;
}
