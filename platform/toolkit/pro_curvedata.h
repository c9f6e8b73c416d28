// Curve records: a curve in a surface's (u, v) space as the host hands it out, and the B-spline
// data inside it.
#pragma once

#include "platform/toolkit/pro_types.h"

namespace tk {
struct Curvedata;
}  // namespace tk

typedef tk::Curvedata ProCurvedata;
typedef double ProPoint3d[3];

// The curve kind of a record that holds a B-spline.
constexpr int PROTK_CURVE_BSPLINE = 19;

// A new, empty curve record; the caller frees it with ProCurvedataMemoryFree.
ProError ProCurvedataAlloc(ProCurvedata** curve);
// Frees the record together with the arrays that ProBsplinedataInit handed to it.
ProError ProCurvedataMemoryFree(ProCurvedata* curve);
// The kind of curve the record holds; PROTK_BAD_CONTEXT for a record that holds none yet.
ProError ProCurvedataKindGet(ProCurvedata* curve, int* kind);

// The record's B-spline: each array a new toolkit array that the caller frees with ProArrayFree.
// Every output may be null when not wanted. weights is set to null for a curve without weights;
// points carry u and v in their first two coordinates. PROTK_BAD_CONTEXT when the record holds no
// readable B-spline.
ProError ProBsplinedataGet(ProCurvedata* curve, int* degree, double** knots, double** weights,
                           ProPoint3d** points, int* knotCount, int* pointCount);
// Fills curve with a B-spline made of the given toolkit arrays (weights may be null), which from
// then on belong to the record: the caller must not free them. Each array must hold at least the
// count given for it (weights: pointCount); otherwise PROTK_BAD_INPUTS, and nothing is taken.
ProError ProBsplinedataInit(int degree, double* knots, double* weights, ProPoint3d* points,
                            int knotCount, int pointCount, ProCurvedata* curve);
