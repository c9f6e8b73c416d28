// The winding of a trim loop in (u, v), told by the turns at its control points, against the
// contour's traversal value.
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/TrimLoops.h"

#include <algorithm>
#include <array>

namespace {

using UvPoint = std::array<double, 2>;

// The control points of every curve, curve after curve; the shared ends of neighbours twice.
std::vector<UvPoint> loopPoints(const std::vector<ProCurvedata*>& loop) {
  std::vector<UvPoint> points;
  for (ProCurvedata* curve : loop) {
    BsplineCurveData data;
    if (!data.read(curve, true)) continue;
    for (int j = 0; j < data.pointCount; ++j) points.push_back({data.points[j][0], data.points[j][1]});
  }
  return points;
}

// Left turns minus right turns over every three points in a row, around the closed sequence; a
// loop running counter-clockwise counts negative at its convex corners.
long turnCount(const std::vector<UvPoint>& p) {
  const size_t n = p.size();
  long count = 0;
  for (size_t i = 0; i < n; ++i) {
    const UvPoint& a = p[i];
    const UvPoint& b = p[(i + 1) % n];
    const UvPoint& c = p[(i + 2) % n];
    const double turn = (c[1] - b[1]) * (a[0] - b[0]) - (c[0] - b[0]) * (a[1] - b[1]);
    if (turn > 0)
      ++count;
    else if (turn < 0)
      --count;
  }
  return count;
}

}  // namespace

void orientTrimLoop(std::vector<ProCurvedata*>& loop, int traversal) {
  const long count = turnCount(loopPoints(loop));
  const bool reverse = (traversal == 1 && count >= 0) || (traversal == -1 && count < 0);
  if (!reverse) return;
  // Each curve runs backwards in its own place; the order of the curves stays.
  for (ProCurvedata*& curve : loop) curve = reversedCurveCopy(curve);
  loop.erase(std::remove(loop.begin(), loop.end(), nullptr), loop.end());
}
