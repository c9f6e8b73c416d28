#include "plugin/export/TrimLoops.h"

#include "plugin/export/BsplineCurveData.h"
#include "tests/export/export_fixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Uv = std::array<double, 2>;

// A curve record holding the curve, made as the plug-in makes its reversed copies.
ProCurvedata* curveRecord(const tk::Curve& curve) {
  ProCurvedata* record = nullptr;
  double* knots = nullptr;
  double* weights = nullptr;
  ProPoint3d* points = nullptr;
  const int m = int(curve.knots.size());
  const int n = int(curve.points.size());
  EXPECT_EQ(PROTK_OK, ProCurvedataAlloc(&record));
  ProArrayAlloc(m, sizeof(double), 1, &knots);
  if (!curve.weights.empty()) ProArrayAlloc(n, sizeof(double), 1, &weights);
  ProArrayAlloc(n, sizeof(ProPoint3d), 1, &points);
  std::copy(curve.knots.begin(), curve.knots.end(), knots);
  std::copy(curve.weights.begin(), curve.weights.end(), weights);
  for (int j = 0; j < n; ++j) std::copy(curve.points[j].begin(), curve.points[j].end(), points[j]);
  EXPECT_EQ(PROTK_OK, ProBsplinedataInit(curve.degree, knots, weights, points, m, n, record));
  return record;
}

// What the record holds, read back through the host.
tk::Curve curveOf(ProCurvedata* record) {
  BsplineCurveData data;
  tk::Curve curve;
  if (!data.read(record)) {
    ADD_FAILURE() << "unreadable curve";
    return curve;
  }
  curve.degree = data.degree;
  curve.knots.assign(data.knots, data.knots + data.knotCount);
  if (data.weights) curve.weights.assign(data.weights, data.weights + data.pointCount);
  for (int j = 0; j < data.pointCount; ++j)
    curve.points.push_back({data.points[j][0], data.points[j][1], data.points[j][2]});
  return curve;
}

void expectSameCurve(const tk::Curve& expected, const tk::Curve& actual) {
  EXPECT_EQ(expected.degree, actual.degree);
  EXPECT_EQ(expected.knots, actual.knots);
  EXPECT_EQ(expected.weights, actual.weights);
  EXPECT_EQ(expected.points, actual.points);
}

// A straight curve from one (u, v) point to another.
tk::Curve segment(Uv from, Uv to) {
  tk::Curve curve;
  curve.degree = 1;
  curve.knots = {0, 0, 1, 1};
  curve.points = {{from[0], from[1], 0}, {to[0], to[1], 0}};
  return curve;
}

// A quadratic curve through three control points.
tk::Curve arc(Uv a, Uv b, Uv c) {
  tk::Curve curve;
  curve.degree = 2;
  curve.knots = {0, 0, 0, 1, 1, 1};
  curve.points = {{a[0], a[1], 0}, {b[0], b[1], 0}, {c[0], c[1], 0}};
  return curve;
}

tk::Curve runBackwards(tk::Curve curve) {
  std::reverse(curve.points.begin(), curve.points.end());
  return curve;
}

void release(const std::vector<ProCurvedata*>& records) {
  for (ProCurvedata* record : records) ProCurvedataMemoryFree(record);
}

size_t outstandingRecords() { return tk::session().outstanding().size(); }

class TrimCurves : public ExportFixture {};

TEST_F(TrimCurves, ReversalRunsKnotIntervalsWeightsAndPointsBackwards) {
  struct Case {
    const char* what;
    tk::Curve source;
    tk::Curve reversed;
  };
  tk::Curve weighted;
  weighted.degree = 2;
  weighted.knots = {0, 0, 0, 1, 3, 3, 3};
  weighted.weights = {1, 2, 3, 4};
  weighted.points = {{0, 0, 7}, {1, 0, 8}, {1, 1, 9}, {0, 1, 10}};
  tk::Curve weightedReversed = weighted;
  weightedReversed.knots = {0, 0, 0, 2, 3, 3, 3};
  weightedReversed.weights = {4, 3, 2, 1};
  weightedReversed.points = {{0, 1, 10}, {1, 1, 9}, {1, 0, 8}, {0, 0, 7}};

  tk::Curve uneven = segment({0, 0}, {2, 1});
  uneven.knots = {0, 0.1, 0.3, 0.6, 1.0};
  tk::Curve unevenReversed = runBackwards(uneven);
  // A running sum from the first knot: the last knot misses 1.0 by rounding.
  unevenReversed.knots = {0, 0.4, 0.7, 0.8999999999999999, 0.9999999999999999};

  tk::Curve shifted = segment({3, 4}, {5, 6});
  shifted.knots = {0.1, 0.2, 0.7, 1.3};
  tk::Curve shiftedReversed = runBackwards(shifted);
  shiftedReversed.knots = {0.1, 0.7000000000000001, 1.2, 1.3};

  tk::Curve empty;
  empty.knots.clear();

  const Case cases[] = {
      {"weights and every coordinate of the points", weighted, weightedReversed},
      {"no weights stay none", uneven, unevenReversed},
      {"from the same first knot", shifted, shiftedReversed},
      {"nothing to reverse", empty, empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProCurvedata* source = curveRecord(c.source);
    ProCurvedata* target = nullptr;
    ProCurvedataAlloc(&target);
    reverseBsplineCurve(source, &target);
    expectSameCurve(c.reversed, curveOf(target));
    expectSameCurve(c.source, curveOf(source));
    release({source, target});
  }
}

TEST_F(TrimCurves, ReversalWithoutTheHostsArraysLeavesTheTargetEmpty) {
  const char* const failing[] = {"ProBsplinedataGet", "ProArrayAlloc", "ProBsplinedataInit"};
  for (const char* function : failing) {
    SCOPED_TRACE(function);
    ProCurvedata* source = curveRecord(segment({0, 0}, {1, 0}));
    ProCurvedata* target = nullptr;
    ProCurvedataAlloc(&target);
    tk::session().failCall(function, PROTK_FAILED, 0, 1);
    reverseBsplineCurve(source, &target);
    int kind = 0;
    EXPECT_EQ(PROTK_BAD_CONTEXT, ProCurvedataKindGet(target, &kind));
    release({source, target});
  }
}

TEST_F(TrimCurves, ChainingJoinsEndsAndDropsWhatJoinsNothing) {
  struct Piece {
    char name;
    tk::Curve curve;
  };
  struct Case {
    const char* what;
    std::vector<Piece> input;
    std::string chain;
  };
  const Uv p0 = {0, 0}, p1 = {1, 0}, p2 = {1, 1}, p3 = {0, 1};
  const tk::Curve noPoints = [] {
    tk::Curve curve;
    curve.knots = {0, 1};
    return curve;
  }();
  const Case cases[] = {
      {"in order", {{'A', segment(p0, p1)}, {'B', segment(p1, p2)}}, "AB"},
      {"B before A: A goes in front", {{'B', segment(p1, p2)}, {'A', segment(p0, p1)}}, "AB"},
      {"both ends meet: after comes first", {{'B', segment(p1, p0)}, {'A', segment(p0, p1)}}, "BA"},
      {"a stray curve is dropped",
       {{'A', segment(p0, p1)}, {'X', segment({5, 5}, {6, 6})}, {'B', segment(p1, p2)}},
       "AB"},
      {"a curve waits for a later pass",
       {{'A', segment(p0, p1)}, {'C', segment(p2, p3)}, {'B', segment(p1, p2)}},
       "ABC"},
      {"the first chained curve that meets decides, also in the middle",
       {{'A', segment(p0, p1)}, {'C', segment(p3, p0)}, {'D', segment(p0, {7, 7})}},
       "CDA"},
      {"of two chains the one of the first curve stays",
       {{'A', segment(p0, p1)},
        {'C', segment({5, 5}, {6, 5})},
        {'B', segment(p1, p2)},
        {'D', segment({6, 5}, {6, 6})}},
       "AB"},
      {"u exactly 1e-10 apart", {{'A', segment({-1, 0}, {0, 0})}, {'B', segment({1e-10, 0}, {1, 1})}}, "A"},
      {"v exactly 1e-10 apart", {{'A', segment({-1, 0}, {0, 0})}, {'B', segment({0, -1e-10}, {1, 1})}}, "A"},
      {"less than 1e-10 apart", {{'A', segment({-1, 0}, {0, 0})}, {'B', segment({9.9e-11, -9.9e-11}, {1, 1})}}, "AB"},
      {"a first curve without points starts the chain", {{'E', noPoints}, {'A', segment(p0, p1)}}, "E"},
      {"a later curve without points is dropped", {{'A', segment(p0, p1)}, {'E', noPoints}}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<ProCurvedata*, char> names;
    std::vector<ProCurvedata*> input;
    for (const Piece& piece : c.input) {
      input.push_back(curveRecord(piece.curve));
      names[input.back()] = piece.name;
    }
    const std::vector<ProCurvedata*> chain = chainTrimCurves(input);
    std::string order;
    for (ProCurvedata* record : chain) order += names[record];
    EXPECT_EQ(c.chain, order);
    // The dropped curves are released by the chaining itself.
    EXPECT_EQ(chain.size(), outstandingRecords());
    release(chain);
  }
}

TEST_F(TrimCurves, OrientationReversesEachCurveInPlaceAgainstTheTraversal) {
  // Four quarter arcs around the origin, counter-clockwise in (u, v): a negative turn count.
  const std::vector<tk::Curve> counterClockwise = {
      arc({1, 0}, {1, 1}, {0, 1}), arc({0, 1}, {-1, 1}, {-1, 0}),
      arc({-1, 0}, {-1, -1}, {0, -1}), arc({0, -1}, {1, -1}, {1, 0})};
  std::vector<tk::Curve> clockwise;
  for (auto c = counterClockwise.rbegin(); c != counterClockwise.rend(); ++c)
    clockwise.push_back(runBackwards(*c));
  // Every turn straight: a count of 0.
  const std::vector<tk::Curve> straight = {arc({0, 0}, {1, 0}, {2, 0})};

  struct Case {
    const char* what;
    const std::vector<tk::Curve>* loop;
    int traversal;
    bool reversed;
  };
  const Case cases[] = {
      {"outer, counter-clockwise", &counterClockwise, 1, false},
      {"outer, clockwise", &clockwise, 1, true},
      {"outer, count 0", &straight, 1, true},
      {"inner, counter-clockwise", &counterClockwise, -1, true},
      {"inner, clockwise", &clockwise, -1, false},
      {"inner, count 0", &straight, -1, false},
      {"traversal 0, clockwise", &clockwise, 0, false},
      {"traversal 0, count 0", &straight, 0, false},
      {"traversal 2, count 0", &straight, 2, false},
      {"traversal 2, counter-clockwise", &counterClockwise, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ProCurvedata*> loop;
    for (const tk::Curve& curve : *c.loop) loop.push_back(curveRecord(curve));
    orientTrimLoop(loop, c.traversal);
    ASSERT_EQ(c.loop->size(), loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
      const tk::Curve& before = (*c.loop)[i];
      expectSameCurve(c.reversed ? runBackwards(before) : before, curveOf(loop[i]));
    }
    // Replaced records are released at once.
    EXPECT_EQ(loop.size(), outstandingRecords());
    release(loop);
  }
}

// ---- Writing ----

// One array parameter as the scene file holds it: the name and the values of its binary block.
struct SceneArray {
  std::string name;
  char letter = 0;
  std::vector<double> values;

  bool operator==(const SceneArray& other) const {
    return name == other.name && letter == other.letter && values == other.values;
  }
};

std::ostream& operator<<(std::ostream& out, const SceneArray& a) {
  out << a.name << " '" << a.letter << "' [";
  for (double v : a.values) out << ' ' << v;
  return out << " ]";
}

// The array parameters of a text of quoted names, each followed by " [ ", a binary block of
// ints ('i') or doubles ('r') and "] ,\n".
std::vector<SceneArray> sceneArrays(const std::string& text) {
  std::vector<SceneArray> arrays;
  size_t at = 0;
  while (at < text.size()) {
    SceneArray array;
    const size_t open = text.find('"', at);
    const size_t close = text.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) break;
    array.name = text.substr(open + 1, close - open - 1);
    size_t block = close + 1 + std::strlen(" [ ");
    if (text.compare(block, 3, "\x01\x02\x03") != 0) {
      ADD_FAILURE() << "no binary block after " << array.name;
      break;
    }
    array.letter = text[block + 3];
    uint32_t count = 0;
    std::memcpy(&count, text.data() + block + 4, 4);
    at = block + 8;
    for (uint32_t i = 0; i < count; ++i) {
      if (array.letter == 'i') {
        int32_t value = 0;
        std::memcpy(&value, text.data() + at, 4);
        array.values.push_back(value);
        at += 4;
      } else {
        double value = 0;
        std::memcpy(&value, text.data() + at, 8);
        array.values.push_back(value);
        at += 8;
      }
    }
    EXPECT_EQ("] ,\n", text.substr(at, 4)) << array.name;
    at += 4;
    arrays.push_back(array);
  }
  return arrays;
}

class TrimArrays : public ExportFixture {};

TEST_F(TrimArrays, WritesTheEightBuffersWholeInOrder) {
  state->trimNedges = {2, 0};
  state->trimInside = {1, 0};
  state->edgeOrder = {2, 3};
  state->edgeNknots = {4, 0};
  state->edgeMin = {0, std::numeric_limits<double>::max()};
  state->edgeMax = {1, -std::numeric_limits<double>::max()};
  state->edgeKnot = {0, 0, 1, 1};
  state->edgeUvw = {0.5, 0.25, 1};
  state->writeTrimArrays();
  const std::vector<SceneArray> expected = {
      {"trim_nedges", 'i', {2, 0}},
      {"trim_inside", 'i', {1, 0}},
      {"edge_order", 'i', {2, 3}},
      {"edge_nknots", 'i', {4, 0}},
      {"edge_min", 'r', {0, std::numeric_limits<double>::max()}},
      {"edge_max", 'r', {1, -std::numeric_limits<double>::max()}},
      {"edge_knot", 'r', {0, 0, 1, 1}},
      {"edge_uvw", 'r', {0.5, 0.25, 1}},
  };
  EXPECT_EQ(expected, sceneArrays(sceneText()));
}

TEST_F(TrimArrays, EmptyDoubleBuffersGoOutWithCountZero) {
  state->trimNedges = {1};
  state->trimInside = {1};
  state->edgeOrder = {1};
  state->edgeNknots = {0};
  state->writeTrimArrays();
  const std::vector<SceneArray> arrays = sceneArrays(sceneText());
  ASSERT_EQ(8u, arrays.size());
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(std::vector<double>{}, arrays[i].values) << arrays[i].name;
}

TEST_F(TrimArrays, NothingWhileAnIntBufferIsEmpty) {
  for (int empty = 0; empty < 4; ++empty) {
    SCOPED_TRACE(empty);
    reopenScene();
    std::vector<int32_t>* ints[] = {&state->trimNedges, &state->trimInside, &state->edgeOrder,
                                    &state->edgeNknots};
    for (int i = 0; i < 4; ++i) *ints[i] = i == empty ? std::vector<int32_t>{} : std::vector<int32_t>{1};
    state->edgeKnot = {0, 1};
    state->writeTrimArrays();
    EXPECT_EQ("", sceneText());
  }
}

}  // namespace
