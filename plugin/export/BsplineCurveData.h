#pragma once
// The B-spline of one curve record as the host hands it out, held for as long as a step needs
// it: the host's arrays are released when the object goes.

#include "platform/toolkit/toolkit.h"

class BsplineCurveData {
 public:
  BsplineCurveData() = default;
  ~BsplineCurveData();
  BsplineCurveData(const BsplineCurveData&) = delete;
  BsplineCurveData& operator=(const BsplineCurveData&) = delete;

  // Asks the host for the whole B-spline, or with pointsOnly for the control points and their
  // count alone. True when the host gave it, with an array behind every count that is not 0.
  // One reading per object.
  bool read(ProCurvedata* curve, bool pointsOnly = false);

  int degree = 0;
  double* knots = nullptr;
  double* weights = nullptr;  // null: the curve has no weights
  ProPoint3d* points = nullptr;
  int knotCount = 0;
  int pointCount = 0;
};
