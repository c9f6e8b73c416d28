#include "platform/toolkit/impl/tk_surface_grid.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

// Segments in one direction never exceed this, whatever the chord height.
constexpr int kMaxSegments = 256;
constexpr int kMaxSegmentsPerSpan = 64;

struct Direction {
  int degree;
  const std::vector<double>& knots;
  int count() const { return static_cast<int>(knots.size()) - degree - 1; }  // control points
};

bool valid(const Direction& d) {
  if (d.degree < 1 || d.count() < d.degree + 1) return false;
  if (!std::is_sorted(d.knots.begin(), d.knots.end())) return false;
  if (!std::all_of(d.knots.begin(), d.knots.end(), [](double k) { return std::isfinite(k); }))
    return false;
  return d.knots[d.degree] < d.knots[d.count()];
}

// The knot span that holds t, within the domain [knots[p], knots[n]].
int spanOf(const Direction& d, double t) {
  const int n = d.count();
  if (t >= d.knots[n]) {
    int span = n - 1;
    while (d.knots[span] >= d.knots[n]) --span;
    return span;
  }
  int span = d.degree;
  while (d.knots[span + 1] <= t) ++span;
  return span;
}

// The degree + 1 basis functions that do not vanish at t in span (Cox-de Boor).
std::vector<double> basisAt(const Direction& d, int span, double t) {
  const int p = d.degree;
  std::vector<double> n(p + 1, 0.0), left(p + 1), right(p + 1);
  n[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - d.knots[span + 1 - j];
    right[j] = d.knots[span + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double term = n[r] / (right[r + 1] + left[j - r]);
      n[r] = saved + right[r + 1] * term;
      saved = left[j - r] * term;
    }
    n[j] = saved;
  }
  return n;
}

// The parameters of the grid lines: every knot of the domain, and evenly spaced ones between.
std::vector<double> gridLines(const Direction& d, int perSpan) {
  const int n = d.count();
  std::vector<int> spans;
  for (int i = d.degree; i < n; ++i)
    if (d.knots[i] < d.knots[i + 1]) spans.push_back(i);
  if (d.degree == 1) perSpan = 1;
  perSpan = std::max(1, std::min(perSpan, kMaxSegments / static_cast<int>(spans.size())));
  std::vector<double> lines;
  for (int i : spans) {
    const double a = d.knots[i], b = d.knots[i + 1];
    for (int s = 0; s < perSpan; ++s) lines.push_back(a + (b - a) * s / perSpan);
  }
  lines.push_back(d.knots[n]);
  return lines;
}

double extentOf(const std::vector<Point>& points) {
  Point low = points.front(), high = points.front();
  for (const Point& p : points)
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) +
                   (high[1] - low[1]) * (high[1] - low[1]) +
                   (high[2] - low[2]) * (high[2] - low[2]));
}

Point cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

}  // namespace

std::optional<Mesh> gridTessellation(const BsplineSurface& shape, double chordHeight) {
  const Direction u{shape.uDegree, shape.uKnots}, v{shape.vDegree, shape.vKnots};
  if (!(chordHeight > 0.0) || !valid(u) || !valid(v)) return std::nullopt;
  const size_t points = size_t(u.count()) * size_t(v.count());
  if (shape.points.size() != points) return std::nullopt;
  if (!shape.weights.empty() &&
      (shape.weights.size() != points ||
       !std::all_of(shape.weights.begin(), shape.weights.end(), [](double w) { return w > 0.0; })))
    return std::nullopt;

  // A chord of length s over a bend of radius r rises s^2 / 8r; the box diagonal stands in for r.
  const double perSpan = std::ceil(std::sqrt(extentOf(shape.points) / (8.0 * chordHeight)));
  const int segments =
      static_cast<int>(std::min<double>(std::max(perSpan, 1.0), kMaxSegmentsPerSpan));
  const std::vector<double> us = gridLines(u, segments), vs = gridLines(v, segments);
  const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());

  // The point at (s, t), the basis weighted by the control points (and their weights).
  auto pointAt = [&](double s, double t) {
    const int su = spanOf(u, s), sv = spanOf(v, t);
    const std::vector<double> bu = basisAt(u, su, s), bv = basisAt(v, sv, t);
    Point sum = {0, 0, 0};
    double weight = 0.0;
    for (int i = 0; i <= u.degree; ++i)
      for (int j = 0; j <= v.degree; ++j) {
        const size_t k = size_t(su - u.degree + i) * size_t(v.count()) + size_t(sv - v.degree + j);
        const double w = bu[i] * bv[j] * (shape.weights.empty() ? 1.0 : shape.weights[k]);
        for (int c = 0; c < 3; ++c) sum[c] += w * shape.points[k][c];
        weight += w;
      }
    return Point{sum[0] / weight, sum[1] / weight, sum[2] / weight};
  };
  // The tangent along one direction by a difference over a tiny step, kept inside the domain.
  auto tangent = [&](const Direction& d, double s, double t, bool alongU) {
    const double low = d.knots[d.degree], high = d.knots[d.count()];
    const double step = (high - low) * 1e-7;
    const double here = alongU ? s : t;
    const double a = std::max(low, here - step), b = std::min(high, here + step);
    return alongU ? minus(pointAt(b, t), pointAt(a, t)) : minus(pointAt(s, b), pointAt(s, a));
  };

  Mesh mesh;
  for (double s : us)
    for (double t : vs) {
      mesh.vertices.push_back(pointAt(s, t));
      mesh.params.push_back({s, t});
      const Point n = cross(tangent(u, s, t, true), tangent(v, s, t, false));
      const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      mesh.normals.push_back(length > 0 ? Point{n[0] / length, n[1] / length, n[2] / length} : n);
    }
  for (int i = 0; i + 1 < nu; ++i)
    for (int j = 0; j + 1 < nv; ++j) {
      const int a = i * nv + j, b = (i + 1) * nv + j, c = (i + 1) * nv + j + 1, d = i * nv + j + 1;
      mesh.facets.push_back({a, b, c});
      mesh.facets.push_back({a, c, d});
    }
  return mesh;
}

}  // namespace tk
