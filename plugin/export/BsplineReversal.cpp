// A parameter-space B-spline run backwards: the knot intervals in reverse order from the same
// first knot, the weights and control points in reverse order.
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/TrimLoops.h"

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
    for (int i = 1; i < m; ++i) knots[i] = knots[i - 1] + (curve.knots[m - i] - curve.knots[m - i - 1]);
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
