/*
 * Fetches one curve's B-spline arrays from the host into the object's own fields, which the
 * destructor later frees.
 */
#include "plugin/export/BsplineCurveData.h"

BsplineCurveData::~BsplineCurveData() {
  if (knots) ProArrayFree(&knots);
  if (weights) ProArrayFree(&weights);
  if (points) ProArrayFree(&points);
}

bool BsplineCurveData::read(ProCurvedata* curve, bool pointsOnly) {
  const ProError status =
      pointsOnly
          ? ProBsplinedataGet(curve, nullptr, nullptr, nullptr, &points, nullptr, &pointCount)
          : ProBsplinedataGet(curve, &degree, &knots, &weights, &points, &knotCount, &pointCount);
  if (status != PROTK_OK || knotCount < 0 || pointCount < 0) return false;
  // With pointsOnly, knotCount keeps its initial 0, so the null knots still pass.
  return (knotCount == 0 || knots) && (pointCount == 0 || points);
}
