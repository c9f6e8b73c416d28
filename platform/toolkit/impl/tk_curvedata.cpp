// Curve records: made and freed by the plug-in, filled by the host, read back as B-spline data.
#include "platform/toolkit/impl/tk_curvedata.h"

#include <vector>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"

namespace tk {

struct Curvedata {
  std::optional<Curve> curve;  // none: the record holds no curve yet
  // Toolkit arrays that ProBsplinedataInit handed to the record; dropped with it.
  std::vector<void*> adopted;
};

}  // namespace tk

namespace {

const char* const kCurvedataKind = "curve data";

// The record itself when the ledger knows it as live curve data, else null. Every entry point that
// takes a record goes through here before it reads a field.
tk::Curvedata* live(ProCurvedata* record, const char* function) {
  return tk::session().ledger().isLive(record, kCurvedataKind, function) ? record : nullptr;
}

// Clearing the list matters as much as the release: the record may live on, and a second drop must
// not release the same arrays again.
void dropAdopted(tk::Curvedata& record) {
  for (void* array : record.adopted) tk::session().ledger().releaseHost(array);
  record.adopted.clear();
}

// A caller's toolkit array of at least count elements of elementSize bytes; null only when
// count is 0.
bool usableArray(const void* array, int count, int elementSize, const char* function) {
  // Null with count 0 is a valid empty array. Null with count 3 is refused, without a fault
  // report.
  if (!array) return count == 0;
  const tk::Ledger::Entry* entry = tk::session().ledger().find(array);
  if (!entry || !entry->is(tk::kArrayKind) || entry->owner != tk::Owner::Caller) {
    tk::session().reportFault(std::string(function) +
                              " of a pointer that is no toolkit array of the caller");
    return false;
  }
  // Both tests are needed, since the element count says nothing of the element size. An array of
  // four doubles passes the count for four points, but holds 32 bytes of values where the points
  // need 96. The product is taken in size_t so that it cannot overflow an int.
  return tk::arrayCount(array) >= count && entry->bytes >= size_t(count) * size_t(elementSize);
}

// From now on the host frees the array, with the record.
void adopt(tk::Curvedata& record, void* array) {
  // Weights may be left out, and empty knots or points may be null.
  if (!array) return;
  tk::session().ledger().adopt(array);
  record.adopted.push_back(array);
}

// A new caller-owned toolkit array holding values, or null when it cannot be made.
template <class Element, class Source, class Copy>
Element* handOut(const std::vector<Source>& values, Copy copy, const char* function) {
  // The copy step is passed in because a point is copied coordinate by coordinate, while knots and
  // weights are plain assignments.
  auto* made = static_cast<Element*>(
      tk::newArrayToFill(int(values.size()), sizeof(Element), tk::Owner::Caller, function));
  if (made)
    for (size_t i = 0; i < values.size(); ++i) copy(made[i], values[i]);
  return made;
}

// Undoes handOut for ProBsplinedataGet when one of its sibling arrays could not be made; null is
// skipped.
void freeArray(void* array) {
  if (array) tk::session().ledger().release(array, tk::kArrayKind, "ProBsplinedataGet");
}

}  // namespace

namespace tk {

bool fillCurvedata(ProCurvedata* record, const std::optional<Curve>& curve, const char* function) {
  Curvedata* held = live(record, function);
  if (!held) return false;
  // The arrays adopted for the previous curve go with it. An empty curve is stored too, which
  // leaves the record live but without a curve.
  dropAdopted(*held);
  held->curve = curve;
  return true;
}

}  // namespace tk

ProError ProCurvedataAlloc(ProCurvedata** curve) {
  TK_ENTER();
  if (!curve) return PROTK_BAD_INPUTS;
  *curve = tk::newRecord<tk::Curvedata>(kCurvedataKind, __func__, tk::Owner::Caller);
  return PROTK_OK;
}

ProError ProCurvedataMemoryFree(ProCurvedata* curve) {
  TK_ENTER();
  if (!curve) return PROTK_BAD_INPUTS;
  tk::Curvedata* held = live(curve, __func__);
  if (!held) return PROTK_BAD_INPUTS;
  // Must come before the release of the record, whose list is what names the adopted arrays.
  dropAdopted(*held);
  tk::session().ledger().release(curve, kCurvedataKind, __func__);
  return PROTK_OK;
}

ProError ProCurvedataKindGet(ProCurvedata* curve, int* kind) {
  TK_ENTER();
  tk::Curvedata* held = live(curve, __func__);
  if (!kind || !held) return PROTK_BAD_INPUTS;
  // The record is valid but not filled yet, which is a different answer from a bad handle.
  if (!held->curve) return PROTK_BAD_CONTEXT;
  *kind = held->curve->kind;
  return PROTK_OK;
}

// Every output pointer is optional, and only the arrays asked for are made. The results are
// written after all of them exist, so a failure leaves the caller's variables as they were.
ProError ProBsplinedataGet(ProCurvedata* curve, int* degree, double** knots, double** weights,
                           ProPoint3d** points, int* knotCount, int* pointCount) {
  TK_ENTER();
  tk::Curvedata* held = live(curve, __func__);
  if (!held) return PROTK_BAD_INPUTS;
  if (!held->curve || held->curve->kind != PROTK_CURVE_BSPLINE) return PROTK_BAD_CONTEXT;
  const tk::Curve& shape = *held->curve;
  // A curve without weights is no error: the caller's weights pointer is then set to null.
  const bool weighted = !shape.weights.empty();
  if (weighted && shape.weights.size() != shape.points.size()) return PROTK_BAD_CONTEXT;

  auto copyValue = [](double& to, double from) { to = from; };
  auto copyPoint = [](ProPoint3d& to, const tk::Point& from) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
  };
  double* madeKnots = knots ? handOut<double>(shape.knots, copyValue, __func__) : nullptr;
  double* madeWeights =
      weights && weighted ? handOut<double>(shape.weights, copyValue, __func__) : nullptr;
  ProPoint3d* madePoints =
      points ? handOut<ProPoint3d>(shape.points, copyPoint, __func__) : nullptr;
  // A missing weights array counts as a failure only when the curve has weights.
  if ((knots && !madeKnots) || (weights && weighted && !madeWeights) || (points && !madePoints)) {
    freeArray(madeKnots);
    freeArray(madeWeights);
    freeArray(madePoints);
    return PROTK_FAILED;
  }
  if (degree) *degree = shape.degree;
  if (knots) *knots = madeKnots;
  if (weights) *weights = madeWeights;
  if (points) *points = madePoints;
  if (knotCount) *knotCount = int(shape.knots.size());
  if (pointCount) *pointCount = int(shape.points.size());
  return PROTK_OK;
}

ProError ProBsplinedataInit(int degree, double* knots, double* weights, ProPoint3d* points,
                            int knotCount, int pointCount, ProCurvedata* curve) {
  TK_ENTER();
  tk::Curvedata* held = live(curve, __func__);
  if (!held || degree < 0 || knotCount < 0 || pointCount < 0) return PROTK_BAD_INPUTS;
  if (!usableArray(knots, knotCount, sizeof(double), __func__) ||
      (weights && !usableArray(weights, pointCount, sizeof(double), __func__)) ||
      !usableArray(points, pointCount, sizeof(ProPoint3d), __func__))
    return PROTK_BAD_INPUTS;

  // The values are copied out of the arrays, so the record never reads the adopted arrays again
  // and keeps them only to free them.
  tk::Curve shape;
  shape.kind = PROTK_CURVE_BSPLINE;
  shape.degree = degree;
  shape.knots.assign(knots, knots + knotCount);
  if (weights) shape.weights.assign(weights, weights + pointCount);
  for (int j = 0; j < pointCount; ++j)
    shape.points.push_back({points[j][0], points[j][1], points[j][2]});

  // The old arrays must go before the new ones are adopted, since dropAdopted empties the whole
  // list and would otherwise release the arrays just taken over.
  dropAdopted(*held);
  held->curve = std::move(shape);
  adopt(*held, knots);
  adopt(*held, weights);
  adopt(*held, points);
  return PROTK_OK;
}
