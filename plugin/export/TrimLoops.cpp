#include "plugin/export/TrimLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

#include "plugin/core/PluginState.h"
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/SceneArrays.h"
#include "scene/orvScene_api.h"

namespace {

// A point of the surface's parameter space, as the trim curves' control points give it.
struct UvPoint {
  double u = 0.0;
  double v = 0.0;
};

}  // namespace

// ---- Contour trims ----

// One contour of the visited surface as one trim loop in the trim buffers.
namespace {

// Appends the curve to the edge buffers and counts it in the last loop. False, with nothing
// appended, when its B-spline cannot be read.
bool appendEdgeCurve(PluginState& state, ProCurvedata* curve) {
  BsplineCurveData data;
  if (!data.read(curve)) return false;
  state.edgeOrder.push_back(data.degree + 1);
  double smallest = std::numeric_limits<double>::max();
  double largest = -std::numeric_limits<double>::max();
  for (int i = 0; i < data.knotCount; ++i) {
    const double knot = data.knots[i];
    state.edgeKnot.push_back(knot);
    if (knot < smallest) smallest = knot;
    if (knot > largest) largest = knot;
  }
  state.edgeNknots.push_back(data.knotCount);
  state.trimNedges.back() += 1;
  state.edgeMin.push_back(smallest);
  state.edgeMax.push_back(largest);
  for (int j = 0; j < data.pointCount; ++j) {
    state.edgeUvw.push_back(data.points[j][0]);
    state.edgeUvw.push_back(data.points[j][1]);
    state.edgeUvw.push_back(data.weights ? data.weights[j] : 1.0);
  }
  return true;
}

}  // namespace

ProError collectContourTrims(ProContour contour, ProError /*status*/, void* appData) {
  auto* context = static_cast<SurfaceTrimContext*>(appData);
  PluginState& state = *PluginState::instance();
  int traversal = 0;
  ProContourTraversalGet(contour, &traversal);
  state.trimNedges.push_back(0);

  ProContourEdgeVisit(*context->surface, contour, collectContourEdge, nullptr, context);
  std::vector<ProCurvedata*> loop = chainTrimCurves(context->edgeCurves);
  context->edgeCurves.clear();  // its records now belong to the loop, or were dropped
  orientTrimLoop(loop, traversal);

  // A curve that cannot be read ends the loop: the curves before it stay, the rest go.
  bool readable = true;
  for (ProCurvedata* curve : loop) {
    readable = readable && appendEdgeCurve(state, curve);
    ProCurvedataMemoryFree(curve);
  }
  // Every loop keeps its entry here, also one ended early, so the two loop buffers stay in step.
  state.trimInside.push_back(traversal == -1 ? 0 : 1);
  return 0;
}

// ---- Contour edges ----

// The curve that one edge of a contour adds to its trim loop: the parameter-space curve of the
// edge's side on the visited surface, or, for an edge between two other surfaces, of its first
// side on a surface that is not exported.
namespace {

// 0 or 1, or -1 when no side of the edge trims the visited surface.
int trimSide(const SurfaceTrimContext& context, const int surfaceIds[2]) {
  int visitedId = 0;
  ProSurfaceIdGet(*context.surface, &visitedId);
  if (surfaceIds[0] == visitedId) return 0;
  if (surfaceIds[1] == visitedId) return 1;
  const std::set<int>& visible = *context.visibleSurfaceIds;
  if (!visible.count(surfaceIds[0])) return 0;
  if (!visible.count(surfaceIds[1])) return 1;
  return -1;
}

// The curve when it holds a readable B-spline; otherwise it is released and null returned.
ProCurvedata* readableBspline(ProCurvedata* curve) {
  if (!curve) return nullptr;
  int kind = 0;
  ProCurvedataKindGet(curve, &kind);
  if (kind == PROTK_CURVE_BSPLINE) {
    BsplineCurveData data;  // read only to prove it readable
    if (data.read(curve)) return curve;
  }
  ProCurvedataMemoryFree(curve);
  return nullptr;
}

}  // namespace

ProError collectContourEdge(ProEdge edge, ProError /*status*/, void* appData) {
  auto* context = static_cast<SurfaceTrimContext*>(appData);
  int edgeId = 0;
  if (ProEdgeIdGet(edge, &edgeId) != PROTK_OK) return 0;
  const auto index = context->edgeIndices->find(edgeId);
  if (index == context->edgeIndices->end()) return 0;
  ProEdgedata* edgeData = nullptr;
  if (ProIntfDataEdgeGet(context->interfaceData, index->second, &edgeData) != PROTK_OK || !edgeData)
    return 0;

  ProCurvedata* curves[2] = {nullptr, nullptr};
  ProCurvedataAlloc(&curves[0]);
  ProCurvedataAlloc(&curves[1]);
  int dataId = 0;
  int surfaceIds[2] = {0, 0};
  int directions[2] = {0, 0};
  ProEdgedataGet(edgeData, &dataId, surfaceIds, directions, nullptr, curves, nullptr);

  const int side = trimSide(*context, surfaceIds);
  for (int other = 0; other < 2; ++other)
    if (other != side && curves[other]) ProCurvedataMemoryFree(curves[other]);
  if (side >= 0) {
    ProCurvedata* curve = readableBspline(curves[side]);
    // Direction 1: the side's curve runs against the loop.
    if (curve && directions[side] == 1) curve = reversedCurveCopy(curve);
    if (curve) context->edgeCurves.push_back(curve);
  }
  ProEdgedataMemoryFree(edgeData);
  return 0;
}

// ---- Chaining ----

// Edge curves joined end to end, as passes over the curves not yet placed would join them: a pass
// walks those curves in input order and places each one that meets an end of a placed curve,
// after the first such curve in the chain whose last point meets its first point, or before the
// first whose first point meets its last point; passes go on while they place curves, and what
// is left then is dropped. Placed curves never leave the chain, so a curve that meets nothing
// can only come to meet a curve placed later. The walk is therefore replayed without passes:
// every curve waits, filed by its ends, until a placed curve meets it; it is then placed at its
// turn, in this pass when that lies ahead and in the next one otherwise. The ends that meet a
// point are found through a grid, and the order of two placed curves through their ranks.
namespace {

// A curve with its first and last control point, read once.
struct ChainLink {
  ProCurvedata* curve = nullptr;
  bool hasEnds = false;  // false: no control points could be read, so it meets nothing
  UvPoint first;
  UvPoint last;
};

ChainLink linkOf(ProCurvedata* curve) {
  ChainLink link;
  link.curve = curve;
  BsplineCurveData data;
  if (data.read(curve, true) && data.pointCount > 0) {
    const ProPoint3d& first = data.points[0];
    const ProPoint3d& last = data.points[data.pointCount - 1];
    link.hasEnds = true;
    link.first = {first[0], first[1]};
    link.last = {last[0], last[1]};
  }
  return link;
}

constexpr double kMatchDistance = 1e-10;

bool meet(const UvPoint& a, const UvPoint& b) {
  return std::fabs(a.u - b.u) < kMatchDistance && std::fabs(a.v - b.v) < kMatchDistance;
}

// The curves' end points, filed once by the cell of a grid they lie in; an end is 2 x its curve,
// plus 1 for the last point. The cells' side, 2^-30, is a power of two, so that a point's cell is
// exactly the floor of its scaled coordinates, and larger than the match distance, so that a point
// that meets another lies in its cell or, when the other is near a side of its cell, beyond that
// side. A point with a coordinate that is not finite meets nothing and is not filed.
class EndIndex {
 public:
  explicit EndIndex(const std::vector<ChainLink>& links) {
    std::vector<std::pair<Cell, uint32_t>> filed;
    for (size_t c = 0; c < links.size(); ++c) {
      if (!links[c].hasEnds) continue;
      if (finite(links[c].first)) filed.emplace_back(cellOf(links[c].first), uint32_t(2 * c));
      if (finite(links[c].last)) filed.emplace_back(cellOf(links[c].last), uint32_t(2 * c + 1));
    }
    std::sort(filed.begin(), filed.end(), [](const auto& a, const auto& b) {
      return a.first.u != b.first.u   ? a.first.u < b.first.u
             : a.first.v != b.first.v ? a.first.v < b.first.v
                                      : a.second < b.second;
    });
    cells_.reserve(filed.size());
    ends_.reserve(filed.size());
    for (const auto& [cell, end] : filed) {
      auto& range = cells_.try_emplace(cell, uint32_t(ends_.size()), 0).first->second;
      ++range.second;
      ends_.push_back(end);
    }
  }

  // Calls visit with every end filed where a point that meets this one may lie.
  template <class Visit>
  void near(const UvPoint& point, Visit&& visit) const {
    if (!finite(point)) return;
    const double u = point.u * kScale, v = point.v * kScale;
    const Cell centre = cellOf(point);
    for (int64_t du = nearLow(u) ? -1 : 0; du <= (nearHigh(u) ? 1 : 0); ++du)
      for (int64_t dv = nearLow(v) ? -1 : 0; dv <= (nearHigh(v) ? 1 : 0); ++dv) {
        const auto found = cells_.find(Cell{centre.u + du, centre.v + dv});
        if (found == cells_.end()) continue;
        const auto [first, count] = found->second;
        for (uint32_t i = first; i < first + count; ++i) visit(ends_[i]);
      }
  }

 private:
  struct Cell {
    int64_t u;
    int64_t v;
    bool operator==(const Cell& other) const { return u == other.u && v == other.v; }
  };
  struct CellHash {
    size_t operator()(const Cell& cell) const {
      uint64_t h = uint64_t(cell.u) * 0x9E3779B97F4A7C15u ^ uint64_t(cell.v);
      h ^= h >> 29;
      h *= 0xBF58476D1CE4E5B9u;
      return size_t(h ^ (h >> 32));
    }
  };

  static constexpr double kScale = 1073741824.0;  // 2^30
  // The match distance scaled is below 0.11 of a cell; a point nearer a side of its cell than
  // this may meet one beyond it. Beyond 2^52 a scaled coordinate has no fraction to tell by.
  static constexpr double kNearSide = 0.125;
  static constexpr double kWhole = 4503599627370496.0;  // 2^52
  static bool nearLow(double scaled) {
    return !(std::fabs(scaled) < kWhole) || scaled - std::floor(scaled) < kNearSide;
  }
  static bool nearHigh(double scaled) {
    return !(std::fabs(scaled) < kWhole) || scaled - std::floor(scaled) > 1 - kNearSide;
  }

  static bool finite(const UvPoint& point) {
    return std::isfinite(point.u) && std::isfinite(point.v);
  }
  // Coordinates far outside any parameter range share the outermost cells; clamping keeps
  // neighbouring cells neighbours.
  static int64_t cellCoordinate(double x) {
    constexpr double kOutermost = 4611686018427387904.0;  // 2^62
    return int64_t(std::clamp(std::floor(x * kScale), -kOutermost, kOutermost));
  }
  static Cell cellOf(const UvPoint& point) {
    return Cell{cellCoordinate(point.u), cellCoordinate(point.v)};
  }

  std::vector<uint32_t> ends_;                                               // by cell
  std::unordered_map<Cell, std::pair<uint32_t, uint32_t>, CellHash> cells_;  // first, count
};

// The placed curves in chain order, with a rank per curve that grows along the chain, so that of
// two placed curves the one nearer the chain's start is told at once. An insertion takes a rank
// between its neighbours'; where there is none left, all ranks are spread out again.
class ChainOrder {
 public:
  explicit ChainOrder(size_t curves) : next_(curves, -1), previous_(curves, -1), rank_(curves) {}

  void start(int curve) {
    head_ = tail_ = curve;
    rank_[size_t(curve)] = kMiddle;
  }
  void insertAfter(int curve, int anchor) { insertBetween(curve, anchor, next_[size_t(anchor)]); }
  void insertBefore(int curve, int anchor) {
    insertBetween(curve, previous_[size_t(anchor)], anchor);
  }
  bool before(int a, int b) const { return rank_[size_t(a)] < rank_[size_t(b)]; }

  std::vector<int> inOrder() const {
    std::vector<int> order;
    for (int curve = head_; curve >= 0; curve = next_[size_t(curve)]) order.push_back(curve);
    return order;
  }

 private:
  static constexpr uint64_t kMiddle = uint64_t(1) << 63;
  static constexpr uint64_t kEndStep = uint64_t(1) << 32;

  // Between two neighbours; -1 for the chain's start or end.
  void insertBetween(int curve, int after, int before) {
    if (!rankBetween(after, before, &rank_[size_t(curve)])) {
      spreadRanks();
      rankBetween(after, before, &rank_[size_t(curve)]);
    }
    previous_[size_t(curve)] = after;
    next_[size_t(curve)] = before;
    (after >= 0 ? next_[size_t(after)] : head_) = curve;
    (before >= 0 ? previous_[size_t(before)] : tail_) = curve;
  }

  bool rankBetween(int after, int before, uint64_t* rank) const {
    const uint64_t low = after >= 0 ? rank_[size_t(after)] : 0;
    const uint64_t high = before >= 0 ? rank_[size_t(before)] : UINT64_MAX;
    if (after < 0 && high > kEndStep) {
      *rank = high - kEndStep;
      return true;
    }
    if (before < 0 && low < UINT64_MAX - kEndStep) {
      *rank = low + kEndStep;
      return true;
    }
    if (high - low < 2) return false;
    *rank = low + (high - low) / 2;
    return true;
  }

  void spreadRanks() {
    const std::vector<int> order = inOrder();
    const uint64_t step = UINT64_MAX / (order.size() + 2);
    uint64_t rank = step;
    for (int curve : order) {
      rank_[size_t(curve)] = rank;
      rank += step;
    }
  }

  std::vector<int> next_;
  std::vector<int> previous_;
  std::vector<uint64_t> rank_;
  int head_ = -1;
  int tail_ = -1;
};

class Chaining {
 public:
  explicit Chaining(std::vector<ChainLink> links)
      : links_(std::move(links)),
        ends_(links_),
        order_(links_.size()),
        placed_(links_.size(), false),
        woken_(links_.size(), false) {}

  // Curve 0 starts the chain, met or not; the others are placed as the passes would place them.
  std::vector<int> run() {
    if (links_.empty()) return {};
    order_.start(0);
    placed(0, 0);
    while (!thisPass_.empty() || !nextPass_.empty()) {
      if (thisPass_.empty()) {  // a new pass walks the input from its front
        for (int c : nextPass_) thisPass_.push(c);
        nextPass_.clear();
        turn_ = -1;
      }
      const int c = thisPass_.top();
      thisPass_.pop();
      place(c);
      placed(c, c);
    }
    return order_.inOrder();
  }

  bool isPlaced(size_t curve) const { return placed_[curve]; }

 private:
  const UvPoint& pointOf(uint32_t end) const {
    const ChainLink& link = links_[end / 2];
    return end % 2 ? link.last : link.first;
  }

  // After the first placed curve whose last point meets c's first point, or before the first
  // whose first point meets c's last point, whichever comes first in the chain.
  void place(int c) {
    const ChainLink& link = links_[size_t(c)];
    int first = -1;
    auto consider = [&](uint32_t end, bool last, const UvPoint& point) {
      const int k = int(end / 2);
      if (bool(end % 2) != last || !placed_[size_t(k)] || !meet(pointOf(end), point)) return;
      if (first < 0 || order_.before(k, first)) first = k;
    };
    ends_.near(link.first, [&](uint32_t end) { consider(end, true, link.first); });
    ends_.near(link.last, [&](uint32_t end) { consider(end, false, link.last); });
    if (meet(links_[size_t(first)].last, link.first))
      order_.insertAfter(c, first);
    else
      order_.insertBefore(c, first);
  }

  // Wakes every waiting curve that c now meets: at its turn in this pass when that lies after
  // c's, else in the next pass.
  void placed(int c, int turn) {
    turn_ = turn;
    placed_[size_t(c)] = true;
    const ChainLink& link = links_[size_t(c)];
    if (!link.hasEnds) return;
    auto wake = [&](uint32_t end, bool last, const UvPoint& point) {
      const int w = int(end / 2);
      if (bool(end % 2) != last || placed_[size_t(w)] || woken_[size_t(w)] ||
          !meet(pointOf(end), point))
        return;
      woken_[size_t(w)] = true;
      if (w > turn_)
        thisPass_.push(w);
      else
        nextPass_.push_back(w);
    };
    ends_.near(link.last, [&](uint32_t end) { wake(end, false, link.last); });
    ends_.near(link.first, [&](uint32_t end) { wake(end, true, link.first); });
  }

  std::vector<ChainLink> links_;
  EndIndex ends_;
  ChainOrder order_;
  std::vector<bool> placed_;
  std::vector<bool> woken_;
  std::priority_queue<int, std::vector<int>, std::greater<int>> thisPass_;  // woken, in turn
  std::vector<int> nextPass_;                                               // woken too late
  int turn_ = 0;  // of the curve placed last, in this pass
};

}  // namespace

std::vector<ProCurvedata*> chainTrimCurves(std::vector<ProCurvedata*> curves) {
  std::vector<ChainLink> links;
  links.reserve(curves.size());
  for (ProCurvedata* curve : curves) links.push_back(linkOf(curve));

  Chaining chaining(links);
  std::vector<ProCurvedata*> loop;
  loop.reserve(curves.size());
  for (int c : chaining.run()) loop.push_back(curves[size_t(c)]);
  // The last pass drops what no pass placed, in input order.
  for (size_t c = 0; c < curves.size(); ++c)
    if (!chaining.isPlaced(c)) ProCurvedataMemoryFree(curves[c]);
  return loop;
}

// ---- Orientation ----

// The winding of a trim loop in (u, v), told by the turns at its control points, against the
// contour's traversal value.
namespace {

// The control points of every curve, curve after curve; the shared ends of neighbours twice.
std::vector<UvPoint> loopPoints(const std::vector<ProCurvedata*>& loop) {
  std::vector<UvPoint> points;
  for (ProCurvedata* curve : loop) {
    BsplineCurveData data;
    if (!data.read(curve, true)) continue;
    for (int j = 0; j < data.pointCount; ++j)
      points.push_back({data.points[j][0], data.points[j][1]});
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
    const double turn = (c.v - b.v) * (a.u - b.u) - (c.u - b.u) * (a.v - b.v);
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

// ---- Curve reversal ----

// A parameter-space B-spline run backwards: the knot intervals in reverse order from the same
// first knot, the weights and control points in reverse order.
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
    for (int i = 1; i < m; ++i)
      knots[i] = knots[i - 1] + (curve.knots[m - i] - curve.knots[m - i - 1]);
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

// ---- Trim arrays ----

// The trim buffers as the eight trim parameters of the open "nurbs" geometry.
void PluginState::writeTrimArrays() {
  if (trimNedges.empty() || trimInside.empty() || edgeOrder.empty() || edgeNknots.empty()) return;
  orvScene_api* api = sceneTarget.get_api();
  const orvParamType ints = PT_ARRAY | PT_INT;
  const orvParamType doubles = PT_ARRAY | PT_DOUBLE;
  setArrayParam(api, "trim_nedges", ints, trimNedges);
  setArrayParam(api, "trim_inside", ints, trimInside);
  setArrayParam(api, "edge_order", ints, edgeOrder);
  setArrayParam(api, "edge_nknots", ints, edgeNknots);
  setArrayParam(api, "edge_min", doubles, edgeMin);
  setArrayParam(api, "edge_max", doubles, edgeMax);
  setArrayParam(api, "edge_knot", doubles, edgeKnot);
  setArrayParam(api, "edge_uvw", doubles, edgeUvw);
}
