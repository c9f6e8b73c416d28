/*
 * Tests the path of a surface's trim curves from the host's edges to the scene text. An edge
 * yields at most one curve in the parameter space of the visited surface; the curves of a contour
 * are chained end to end, reversed where the traversal demands it, and appended to the trim
 * buffers of the plug-in state, which are then written as eight arrays. Each stage is tested alone
 * first and then through a contour visit. Curves travel as host records that somebody must free,
 * so many tests also count the records still handed out.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/TrimLoops.h"
#include "tests/export/export_fixture.h"

namespace {

// A curve record holding the curve, made as the plug-in makes its reversed copies.
ProCurvedata* curveRecord(const tk::Curve& curve) {
  // The weights array stays null for a curve without weights, which is how the record tells a
  // plain curve from a weighted one. The copy of the weights is then over an empty range and
  // writes nothing. The caller owns the returned record and passes it to release or to code that
  // takes it over.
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
  // The values are copied out of data, so the returned curve does not depend on it. An unreadable
  // record marks the test as failed but does not stop it; the caller then compares against a
  // default curve.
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

// Numbers are compared exactly, not within a tolerance, so expected knots must carry the same
// rounding as the computed ones. The kind of the curve is not compared.
void expectSameCurve(const tk::Curve& expected, const tk::Curve& actual) {
  EXPECT_EQ(expected.degree, actual.degree);
  EXPECT_EQ(expected.knots, actual.knots);
  EXPECT_EQ(expected.weights, actual.weights);
  EXPECT_EQ(expected.points, actual.points);
}

// A quadratic curve through three control points.
tk::Curve arc(UvPoint a, UvPoint b, UvPoint c) {
  // Six knots are the three points plus the degree plus one. The two equal halves of the knot list
  // also make it its own reversal, so a reversed arc has the same knots.
  tk::Curve curve;
  curve.degree = 2;
  curve.knots = {0, 0, 0, 1, 1, 1};
  curve.points = {{a[0], a[1], 0}, {b[0], b[1], 0}, {c[0], c[1], 0}};
  return curve;
}

// A curve of two knots and no control points: it has no ends to chain by.
tk::Curve curveWithoutPoints() {
  // The chaining can't compare such a curve with others, yet its record is readable, which
  // separates this case from a failed read.
  tk::Curve curve;
  curve.knots = {0, 1};
  return curve;
}

// The same knots, the points and weights in reverse order.
tk::Curve runBackwards(tk::Curve curve) {
  // This equals a full reversal only when the knot intervals read the same both ways, as in 0, 0,
  // 0, 1, 1, 1. For uneven knots the caller must replace the knots as well.
  std::reverse(curve.points.begin(), curve.points.end());
  std::reverse(curve.weights.begin(), curve.weights.end());
  return curve;
}

// For records the test still owns. Those dropped by the chaining or replaced by the orientation
// are already freed and must not be in the list.
void release(const std::vector<ProCurvedata*>& records) {
  for (ProCurvedata* record : records) ProCurvedataMemoryFree(record);
}

// How many blocks of one kind ("curve data", "edge data" ...) are handed out and not freed.
size_t outstanding(const std::string& kind) {
  // Each line of the session's list stands for one block, and its kind is matched as the beginning
  // of that line.
  size_t count = 0;
  for (const std::string& line : tk::session().outstanding())
    if (line.compare(0, kind.size(), kind) == 0) ++count;
  return count;
}

class TrimCurves : public ExportFixture {};

TEST_F(TrimCurves, ReversalRunsKnotIntervalsWeightsAndPointsBackwards) {
  struct Case {
    const char* what;
    tk::Curve source;
    tk::Curve reversed;
  };
  // The knot intervals 0, 0, 1, 2, 0, 0 become 0, 0, 2, 1, 0, 0. Added up from the first knot, 0,
  // they give 0, 0, 0, 2, 3, 3, 3. The third coordinate differs in each point, so a reversal that
  // kept only u and v would be caught.
  tk::Curve weighted;
  weighted.degree = 2;
  weighted.knots = {0, 0, 0, 1, 3, 3, 3};
  weighted.weights = {1, 2, 3, 4};
  weighted.points = {{0, 0, 7}, {1, 0, 8}, {1, 1, 9}, {0, 1, 10}};
  tk::Curve weightedReversed = weighted;
  weightedReversed.knots = {0, 0, 0, 2, 3, 3, 3};
  weightedReversed.weights = {4, 3, 2, 1};
  weightedReversed.points = {{0, 1, 10}, {1, 1, 9}, {1, 0, 8}, {0, 0, 7}};

  // The intervals 0.1, 0.2, 0.3, 0.4 run backwards as 0.4, 0.3, 0.2, 0.1. Five knots are one more
  // than a line of two points needs, so the reversal must go by the knot count and not derive it
  // from the points.
  tk::Curve uneven = segment({0, 0}, {2, 1});
  uneven.knots = {0, 0.1, 0.3, 0.6, 1.0};
  tk::Curve unevenReversed = runBackwards(uneven);
  // A running sum from the first knot: the last knot misses 1.0 by rounding.
  unevenReversed.knots = {0, 0.4, 0.7, 0.8999999999999999, 0.9999999999999999};

  // The first knot is kept and not moved to 0: the intervals 0.1, 0.5, 0.6 backwards from 0.1 give
  // about 0.7, 1.2 and 1.3.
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
    // The target must be an allocated record before the call; the reversal fills it.
    ProCurvedataAlloc(&target);
    reverseBsplineCurve(source, &target);
    expectSameCurve(c.reversed, curveOf(target));
    // The source is read again after the call to show that the reversal works on copies and leaves
    // its input unchanged.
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
    // The failure is set only after the source and target exist, because curveRecord uses some of
    // the same host functions and would use it up. It hits the next call of the function and no
    // later one.
    tk::session().failCall(function, PROTK_FAILED, 0, 1);
    reverseBsplineCurve(source, &target);
    int kind = 0;
    // A record that was allocated but never filled has no kind, so the host answers with this
    // error. Both records are still the caller's to free.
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
  const UvPoint p0 = {0, 0}, p1 = {1, 0}, p2 = {1, 1}, p3 = {0, 1};
  const tk::Curve noPoints = curveWithoutPoints();
  // A new curve is held against each chained curve from the front: if it starts where that one
  // ends it goes behind it, otherwise if it ends where that one starts it goes before it. In the
  // case "CDA", C goes before A because it ends at p0; D starts at p0 and meets the end of C
  // first, so it lands between them. Distances are taken per coordinate and must be strictly below
  // 1e-10.
  const Case cases[] = {
      {"in order", {{'A', segment(p0, p1)}, {'B', segment(p1, p2)}}, "AB"},
      {"B before A: A goes in front", {{'B', segment(p1, p2)}, {'A', segment(p0, p1)}}, "AB"},
      {"both ends meet: after comes first", {{'B', segment(p1, p0)}, {'A', segment(p0, p1)}}, "BA"},
      {"a stray curve is dropped",
       {{'A', segment(p0, p1)}, {'X', segment({5, 5}, {6, 6})}, {'B', segment(p1, p2)}},
       "AB"},
      // B joins in the first pass, C in the second, only then D.
      {"passes go on while they place curves",
       {{'A', segment(p0, p1)},
        {'D', segment(p3, {5, 5})},
        {'C', segment(p2, p3)},
        {'B', segment(p1, p2)}},
       "ABCD"},
      {"the first chained curve that meets decides, also in the middle",
       {{'A', segment(p0, p1)}, {'C', segment(p3, p0)}, {'D', segment(p0, {7, 7})}},
       "CDA"},
      {"of two chains the one of the first curve stays",
       {{'A', segment(p0, p1)},
        {'C', segment({5, 5}, {6, 5})},
        {'B', segment(p1, p2)},
        {'D', segment({6, 5}, {6, 6})}},
       "AB"},
      {"u exactly 1e-10 apart",
       {{'A', segment({-1, 0}, {0, 0})}, {'B', segment({1e-10, 0}, {1, 1})}},
       "A"},
      {"v exactly 1e-10 apart",
       {{'A', segment({-1, 0}, {0, 0})}, {'B', segment({0, -1e-10}, {1, 1})}},
       "A"},
      {"less than 1e-10 apart",
       {{'A', segment({-1, 0}, {0, 0})}, {'B', segment({9.9e-11, -9.9e-11}, {1, 1})}},
       "AB"},
      {"a first curve without points starts the chain",
       {{'E', noPoints}, {'A', segment(p0, p1)}},
       "E"},
      {"a later curve without points is dropped", {{'A', segment(p0, p1)}, {'E', noPoints}}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keyed by address alone, so a name can be looked up without touching the record, whether the
    // chaining kept it or freed it.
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
    EXPECT_EQ(chain.size(), outstanding("curve data"));
    release(chain);
  }
}

// The chaining as passes over the input: each pass walks the curves not yet placed and places
// every one that meets the chain, scanning the chain from its start; passes go on while they place
// curves, and one more drops what is left. Curves without ends are null.
struct PassResult {
  std::vector<size_t> chain;
  std::vector<size_t> dropped;  // in the order dropped
};

// A plain reference version of the chaining, working on end points and indices instead of host
// records. The random test compares the plug-in's order with the one found here.
PassResult chainByPasses(const std::vector<std::optional<std::array<UvPoint, 2>>>& curves) {
  auto meet = [](const UvPoint& a, const UvPoint& b) {
    return std::fabs(a[0] - b[0]) < 1e-10 && std::fabs(a[1] - b[1]) < 1e-10;
  };
  PassResult result;
  std::vector<size_t> input(curves.size());
  for (size_t i = 0; i < input.size(); ++i) input[i] = i;
  // Set after a pass that placed nothing. The chain has not changed since then, so the next pass
  // can't place anything either; it empties the input and the outer loop ends.
  bool dropping = false;
  while (!input.empty()) {
    bool placed = false;
    std::vector<size_t> left;
    for (size_t c : input) {
      bool fits = false;
      // The first curve enters without any test, even when it has no ends. In that case nothing
      // can join it, and the chain stays at that one curve.
      if (result.chain.empty()) {
        result.chain.push_back(c);
        fits = true;
      } else if (curves[c]) {
        const auto& [first, last] = *curves[c];
        // Scanning stops at the first chained curve that meets. Curves placed earlier in the same
        // pass are already part of the chain and count for the later ones.
        for (size_t k = 0; k < result.chain.size() && !fits; ++k) {
          const auto& ends = curves[result.chain[k]];
          if (!ends) continue;
          // Going behind is tried before going in front. This decides closed pairs: with B from p1
          // to p0 in the chain, A from p0 to p1 meets it at both ends and goes behind.
          if (meet((*ends)[1], first)) {
            result.chain.insert(result.chain.begin() + long(k) + 1, c);
            fits = true;
          } else if (meet((*ends)[0], last)) {
            result.chain.insert(result.chain.begin() + long(k), c);
            fits = true;
          }
        }
      }
      if (fits)
        placed = true;
      else if (dropping)
        result.dropped.push_back(c);
      else
        left.push_back(c);
    }
    input.swap(left);
    dropping = !placed;
  }
  return result;
}

TEST_F(TrimCurves, ChainingPlacesAndDropsWhatPassesOverTheInputWould) {
  // A fixed seed gives the same numbers on every run, so the round named in a failure can be
  // looked at again.
  std::mt19937 random(11);
  auto pick = [&](int below) { return int(random() % unsigned(below)); };
  // Offsets below, at and above the match distance, so that several ends meet one point and
  // others just miss it.
  const double nudges[] = {0, 0, 0, 0.5e-10, -0.5e-10, 0.99e-10, 1e-10, -1e-10, 1.5e-10};
  // Each coordinate of each end is shifted on its own, so meeting is not transitive. Near 0, ends
  // shifted by -0.5e-10, 0 and 0.99e-10 meet from one to the next, but the outer two are 1.49e-10
  // apart and miss. The order in which the chain is scanned then matters.
  auto nudged = [&](UvPoint p) { return UvPoint{p[0] + nudges[pick(9)], p[1] + nudges[pick(9)]}; };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::optional<std::array<UvPoint, 2>>> curves;
    // One or two closed loops of up to 40 curves around a polygon, some run backwards.
    for (int loop = 1 + pick(2); loop > 0; --loop) {
      // The modulo closes the loop by leading the last curve back to corner 0. With a single
      // corner the curve starts and ends at the same place, apart from the shifts.
      const int corners = 1 + pick(40);
      const double x = pick(3);
      for (int k = 0; k < corners; ++k) {
        UvPoint from = {x + std::cos(k * 0.3), std::sin(k * 0.3)};
        UvPoint to = {x + std::cos((k + 1) % corners * 0.3), std::sin((k + 1) % corners * 0.3)};
        // About one curve in five is swapped, so it no longer continues its neighbours and may
        // meet them at the wrong ends.
        if (pick(5) == 0) std::swap(from, to);
        curves.push_back(std::array<UvPoint, 2>{nudged(from), nudged(to)});
      }
    }
    // Curves between a few points, which meet many others or none; in every fourth round
    // hundreds of them, so that many go in at the same place of the chain.
    const UvPoint crowded[] = {{0, 0}, {1, 0}, {0.5, 0.5}, {7, 7}};
    const bool crowd = round % 4 == 0;
    for (int k = crowd ? 200 : pick(12); k > 0; --k)
      curves.push_back(
          std::array<UvPoint, 2>{nudged(crowded[pick(crowd ? 2 : 4)]), nudged(crowded[pick(4)])});
    // Up to two curves without ends. If the shuffle puts one of them first, it makes up the whole
    // chain and all others are dropped.
    for (int k = pick(3); k > 0; --k) curves.push_back(std::nullopt);
    std::shuffle(curves.begin(), curves.end(), random);

    std::map<ProCurvedata*, size_t> indices;
    std::vector<ProCurvedata*> input;
    for (const auto& ends : curves) {
      // Records are made in the order of curves, so the index stored for each is also its index in
      // the reference version.
      input.push_back(curveRecord(ends ? segment((*ends)[0], (*ends)[1]) : curveWithoutPoints()));
      indices[input.back()] = input.size() - 1;
    }
    // From here on the test owns only the records in the returned chain; the others in input are
    // freed, and their pointers serve as map keys at most.
    const std::vector<ProCurvedata*> chain = chainTrimCurves(input);
    std::vector<size_t> order;
    for (ProCurvedata* record : chain) order.push_back(indices[record]);

    const PassResult expected = chainByPasses(curves);
    EXPECT_EQ(expected.chain, order);
    EXPECT_EQ(expected.chain.size(), outstanding("curve data"));
    release(chain);
  }
}

TEST_F(TrimCurves, OrientationReversesEachCurveInPlaceAgainstTheTraversal) {
  // Four quarter arcs around the origin, counter-clockwise in (u, v): a negative turn count.
  const std::vector<tk::Curve> counterClockwise = {
      arc({1, 0}, {1, 1}, {0, 1}), arc({0, 1}, {-1, 1}, {-1, 0}), arc({-1, 0}, {-1, -1}, {0, -1}),
      arc({0, -1}, {1, -1}, {1, 0})};
  // The same circle the other way round: the arcs are taken from last to first and each is run
  // backwards, so each still begins where the one before it ends.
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
  // With traversal 1 the loop is reversed when its turn count is 0 or positive, with -1 when the
  // count is negative, and with other values not at all. A count of 0 therefore flips an outer
  // loop but leaves an inner one as it is.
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
    // The vector is changed in place: a reversed curve gets a new record at the same index, so
    // loop must be read again afterwards. The order of the curves does not turn round with them.
    orientTrimLoop(loop, c.traversal);
    // A fatal check, because the loop below uses one index for both vectors.
    ASSERT_EQ(c.loop->size(), loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
      const tk::Curve& before = (*c.loop)[i];
      expectSameCurve(c.reversed ? runBackwards(before) : before, curveOf(loop[i]));
    }
    // Replaced records are released at once.
    EXPECT_EQ(loop.size(), outstanding("curve data"));
    release(loop);
  }
}

// ---- Writing ----

// One array parameter as the scene file holds it: the name and the values of its binary block.
struct SceneArray {
  std::string name;
  char letter = 0;
  std::vector<double> values;

  // Equality and the stream output serve the EXPECT_EQ on whole lists of arrays, which then prints
  // names and values when they differ.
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
    // The search for quotes resumes behind the last block, never inside it. Binary data may
    // contain the byte of a quote, which would otherwise be taken for the start of a name.
    SceneArray array;
    const size_t open = text.find('"', at);
    const size_t close = text.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) break;
    array.name = text.substr(open + 1, close - open - 1);
    size_t block = close + 1 + std::strlen(" [ ");
    // Without a block there is no known place to go on from, so the parsing ends with the arrays
    // found so far.
    if (!binaryBlockAt(text, block)) {
      ADD_FAILURE() << "no binary block after " << array.name;
      break;
    }
    at = block;
    BinaryBlock read = readBinaryBlock(text, at);
    array.letter = read.letter;
    array.values = std::move(read.numbers);
    // The read has moved at past the block, so the closing text must follow directly. Its four
    // characters are skipped next.
    EXPECT_EQ("] ,\n", text.substr(at, 4)) << array.name;
    at += 4;
    arrays.push_back(array);
  }
  return arrays;
}

class TrimArrays : public ExportFixture {};

TEST_F(TrimArrays, EmptyDoubleBuffersGoOutWithCountZero) {
  // One entry in each of the four int buffers is enough for the writing to take place, although
  // the four double buffers are empty.
  state->trimNedges = {1};
  state->trimInside = {1};
  state->edgeOrder = {1};
  state->edgeNknots = {0};
  state->writeTrimArrays();
  const std::vector<SceneArray> arrays = sceneArrays(sceneText());
  ASSERT_EQ(8u, arrays.size());
  // The int arrays come first, so indices 4 to 7 are the double arrays. They must be present with
  // no values, not left out.
  for (size_t i = 4; i < 8; ++i)
    EXPECT_EQ(std::vector<double>{}, arrays[i].values) << arrays[i].name;
}

TEST_F(TrimArrays, NothingWhileAnIntBufferIsEmpty) {
  for (int empty = 0; empty < 4; ++empty) {
    SCOPED_TRACE(empty);
    // The state is shared by the four rounds, so each one starts a new scene text and sets all
    // four int buffers again.
    reopenScene();
    std::vector<int32_t>* ints[] = {&state->trimNedges, &state->trimInside, &state->edgeOrder,
                                    &state->edgeNknots};
    for (int i = 0; i < 4; ++i)
      *ints[i] = i == empty ? std::vector<int32_t>{} : std::vector<int32_t>{1};
    // Filled to show that data in a double buffer does not bring the writing about.
    state->edgeKnot = {0, 1};
    state->writeTrimArrays();
    EXPECT_EQ("", sceneText());
  }
}

// ---- Contours and edges of a surface ----

constexpr int kVisited = 10;  // the surface whose contours are visited

tk::Edge edge(int id, std::array<int, 2> surfaceIds, std::optional<tk::Curve> side0,
              std::optional<tk::Curve> side1 = std::nullopt,
              std::array<int, 2> directions = {0, 0}) {
  // Index 0 or 1 names the same side in the surface ids, the directions and the curves. A side
  // without a curve stays an empty optional.
  tk::Edge e;
  e.id = id;
  e.surfaceIds = surfaceIds;
  e.directions = directions;
  e.curves = {side0, side1};
  return e;
}

// A part whose surface kVisited has the contours, among other surfaces of the ids given.
tk::Model partWith(std::vector<tk::Contour> contours, std::vector<tk::Edge> edges,
                   std::vector<int> otherSurfaces = {20}) {
  tk::Model model = partModel(L"PLATE");
  tk::Surface visited;
  visited.id = kVisited;
  visited.contours = std::move(contours);
  // The other surfaces carry nothing but their ids. An edge may also name a surface that the part
  // does not have, as some cases do with 30 and 31.
  model.surfaces.push_back(visited);
  for (int id : otherSurfaces) {
    tk::Surface other;
    other.id = id;
    model.surfaces.push_back(other);
  }
  model.edges = std::move(edges);
  return model;
}

// The ground of a contour visit as the exact-surface export lays it: the part's interface data,
// its edge index and a context for the surface kVisited.
class SurfaceTrims : public ExportFixture {
 protected:
  // Runs even after a failed ASSERT has ended the test early, so the interface data is freed in
  // that case too.
  void TearDown() override {
    dropInterfaceData();
    ExportFixture::TearDown();
  }

  // Adds the part and makes a fresh context for a visit of its surface kVisited, with the trim
  // buffers emptied; collected: the ids of the part's collected surfaces.
  SurfaceTrimContext& prepare(tk::Model model, std::set<int> collected = {kVisited, 20}) {
    // The data of the previous case goes first, since a test may call prepare many times. The
    // surface handle found below is the address of an element of the part's vector, so that vector
    // must not grow afterwards.
    dropInterfaceData();
    part_ = addModel(std::move(model));
    for (tk::Surface& s : part_->surfaces)
      if (s.id == kVisited) surface_ = &s;
    const ProIntfDataOptions options = {0x3, 2, 2};
    EXPECT_EQ(PROTK_OK, ProIntfDataAlloc(&data_));
    EXPECT_EQ(PROTK_OK, ProPartToProIntfData(part_, &options, data_));
    // Maps an edge's id to its position in the interface data, the way the code under test looks
    // edges up. Each edge record is freed at once, so that later counts of "edge data" start from
    // zero.
    edgeIndices_.clear();
    int count = 0;
    ProIntfDataEdgeCount(data_, &count);
    for (int i = 0; i < count; ++i) {
      ProEdgedata* edgeData = nullptr;
      int id = 0;
      ProIntfDataEdgeGet(data_, i, &edgeData);
      ProEdgedataGet(edgeData, &id, nullptr, nullptr, nullptr, nullptr, nullptr);
      edgeIndices_[id] = i;
      ProEdgedataMemoryFree(edgeData);
    }
    state->emptyTrimBuffers();
    // The context holds only pointers to members of the fixture. A test can therefore still change
    // edgeIndices_ after this call and the context sees it. The returned reference is the same
    // object each time and is reset by the next prepare.
    context_ = SurfaceTrimContext{};
    context_.surface = &surface_;
    context_.interfaceData = data_;
    context_.edgeIndices = &edgeIndices_;
    collected_ = std::move(collected);
    context_.visibleSurfaceIds = &collected_;
    return context_;
  }

  // The visit the exact-surface export makes: every contour of the surface into the buffers.
  void visitContours() {
    ProSurfaceContourVisit(surface_, collectContourTrims, nullptr, &context_);
    // Every contour must use up the curves it collected, or they would leak into the loop of the
    // next one.
    EXPECT_TRUE(context_.edgeCurves.empty());
  }

  // The handle is the address of the edge inside the part, and null for an unknown id.
  ProEdge edgeHandle(int id) {
    for (tk::Edge& e : part_->edges)
      if (e.id == id) return &e;
    return nullptr;
  }

  void dropInterfaceData() {
    // Setting the pointer to null lets prepare and TearDown both call this, in any order, without
    // freeing twice.
    if (data_) ProIntfDataFree(data_);
    data_ = nullptr;
  }

  ProMdl part_ = nullptr;
  ProSurface surface_ = nullptr;
  ProIntfData* data_ = nullptr;
  std::map<int, int> edgeIndices_;
  std::set<int> collected_;
  SurfaceTrimContext context_;
};

TEST_F(SurfaceTrims, AnEdgeGivesTheCurveOfTheSideThatTrimsTheVisitedSurface) {
  // The two sides get curves in different places, so the result shows which side was taken.
  const tk::Curve c0 = segment({0, 0}, {1, 0});
  const tk::Curve c1 = segment({5, 5}, {6, 5});
  tk::Curve otherKind = c0;
  otherKind.kind = 5;
  tk::Curve unreadable = c0;
  unreadable.weights = {1};  // fewer weights than points

  // The values from None on index the array of expected curves further down, so both must keep the
  // same order.
  enum Outcome { None, Side0, Side1, Side0Reversed, Side1Reversed };
  struct Case {
    const char* what;
    std::array<int, 2> surfaceIds;
    std::set<int> collected;
    std::array<int, 2> directions;
    const tk::Curve* side0;  // null: the side has no curve
    bool indexed;
    Outcome outcome;
  };
  const std::set<int> usual = {kVisited, 20, 21};
  const std::array<int, 2> none = {0, 0};
  // The choice of side runs in steps: side 0 if it is the visited surface, then side 1 if it is,
  // then side 0 if its surface is not collected, then side 1 likewise, else no curve. With 20
  // collected and 30 not, the edge {20, 30} gives side 1. Only the direction of the chosen side
  // counts, and only the value 1 reverses.
  const Case cases[] = {
      {"the visited surface on side 0", {kVisited, 20}, usual, none, &c0, true, Side0},
      {"the visited surface on side 1", {20, kVisited}, usual, none, &c0, true, Side1},
      {"the visited surface even when not collected", {20, kVisited}, {20}, none, &c0, true, Side1},
      {"a seam: the visited surface on both sides",
       {kVisited, kVisited},
       usual,
       none,
       &c0,
       true,
       Side0},
      {"else side 0 when not collected", {30, 31}, usual, none, &c0, true, Side0},
      {"else side 1 when not collected", {20, 30}, usual, none, &c0, true, Side1},
      {"both sides collected", {20, 21}, usual, none, &c0, true, None},
      {"direction 1 runs the curve backwards",
       {kVisited, 20},
       usual,
       {1, 0},
       &c0,
       true,
       Side0Reversed},
      {"direction 1 of side 1", {20, kVisited}, usual, {0, 1}, &c0, true, Side1Reversed},
      {"the other side's direction does not count",
       {kVisited, 20},
       usual,
       {0, 1},
       &c0,
       true,
       Side0},
      {"direction -1 as the host gives it", {kVisited, 20}, usual, {-1, 0}, &c0, true, Side0},
      {"a side without a curve", {kVisited, 20}, usual, none, nullptr, true, None},
      {"a curve of another kind", {kVisited, 20}, usual, none, &otherKind, true, None},
      {"a B-spline the host cannot read", {kVisited, 20}, usual, none, &unreadable, true, None},
      {"an edge the interface data does not index", {kVisited, 20}, usual, none, &c0, false, None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<tk::Curve> side0;
    if (c.side0) side0 = *c.side0;
    SurfaceTrimContext& context =
        prepare(partWith({}, {edge(7, c.surfaceIds, side0, c1, c.directions)}), c.collected);
    // Takes effect through the pointer in the context and stands for an edge missing from the
    // index.
    if (!c.indexed) edgeIndices_.clear();
    // The return value is 0 for edges that add nothing as well, so a skipped edge does not look
    // like an error to the visit.
    EXPECT_EQ(0, collectContourEdge(edgeHandle(7), PROTK_OK, &context));

    // The first element only fills the place of None and is not compared.
    const tk::Curve expected[] = {c0, c0, c1, runBackwards(c0), runBackwards(c1)};
    ASSERT_EQ(c.outcome == None ? 0u : 1u, context.edgeCurves.size());
    if (c.outcome != None) expectSameCurve(expected[c.outcome], curveOf(context.edgeCurves[0]));
    // Everything else the edge made is released before it returns.
    EXPECT_EQ(context.edgeCurves.size(), outstanding("curve data"));
    EXPECT_EQ(0u, outstanding("edge data"));
    release(context.edgeCurves);
  }
}

TEST_F(SurfaceTrims, AnEdgeWhoseDataTheHostWithholdsAddsNothing) {
  const char* const failing[] = {"ProEdgeIdGet", "ProIntfDataEdgeGet", "ProCurvedataAlloc",
                                 "ProBsplinedataGet"};
  for (const char* function : failing) {
    SCOPED_TRACE(function);
    // Side 1 has a curve too, so an empty result also shows that the failure does not make the
    // code fall back to the other side.
    SurfaceTrimContext& context = prepare(
        partWith({}, {edge(7, {kVisited, 20}, segment({0, 0}, {1, 0}), segment({1, 1}, {2, 2}))}));
    // Must follow prepare, which calls ProIntfDataEdgeGet itself and would use up the failure.
    tk::session().failCall(function, PROTK_FAILED, 0, 1);
    collectContourEdge(edgeHandle(7), PROTK_OK, &context);
    EXPECT_TRUE(context.edgeCurves.empty());
    EXPECT_EQ(0u, outstanding("curve data"));
    EXPECT_EQ(0u, outstanding("edge data"));
  }
}

// Buffers of the loops of one surface.
struct TrimBuffers {
  // Two buffers get one entry per loop: the number of curves and the inside flag. Order, knot
  // count, least and greatest knot get one per curve, while knots and triples run on from curve to
  // curve. The cases fill this struct by position, so the order of the fields matters.
  std::vector<int32_t> trimNedges, trimInside, edgeOrder, edgeNknots;
  std::vector<double> edgeMin, edgeMax, edgeKnot, edgeUvw;
};

void expectBuffers(const TrimBuffers& expected, const PluginState& state) {
  EXPECT_EQ(expected.trimNedges, state.trimNedges) << "trimNedges";
  EXPECT_EQ(expected.trimInside, state.trimInside) << "trimInside";
  EXPECT_EQ(expected.edgeOrder, state.edgeOrder) << "edgeOrder";
  EXPECT_EQ(expected.edgeNknots, state.edgeNknots) << "edgeNknots";
  EXPECT_EQ(expected.edgeMin, state.edgeMin) << "edgeMin";
  EXPECT_EQ(expected.edgeMax, state.edgeMax) << "edgeMax";
  EXPECT_EQ(expected.edgeKnot, state.edgeKnot) << "edgeKnot";
  EXPECT_EQ(expected.edgeUvw, state.edgeUvw) << "edgeUvw";
}

// The u, v, weight triples of the curves, curve after curve.
std::vector<double> uvwOf(const std::vector<tk::Curve>& curves) {
  std::vector<double> uvw;
  for (const tk::Curve& curve : curves)
    for (size_t j = 0; j < curve.points.size(); ++j) {
      // The third coordinate is left out, a missing weight counts as 1, and u and v are not
      // multiplied by the weight.
      uvw.push_back(curve.points[j][0]);
      uvw.push_back(curve.points[j][1]);
      uvw.push_back(curve.weights.empty() ? 1.0 : curve.weights[j]);
    }
  return uvw;
}

TEST_F(SurfaceTrims, AContourBecomesOneChainedOrientedLoop) {
  // Quarter arcs around the origin, counter-clockwise, each with its own knots.
  std::vector<tk::Curve> ccw = {arc({1, 0}, {1, 1}, {0, 1}), arc({0, 1}, {-1, 1}, {-1, 0}),
                                arc({-1, 0}, {-1, -1}, {0, -1}), arc({0, -1}, {1, -1}, {1, 0})};
  // Arc i gets knots from i to i + 1, so the knots in the buffers tell which arc stands where,
  // even after a reversal.
  for (size_t i = 0; i < ccw.size(); ++i)
    for (double& knot : ccw[i].knots) knot += double(i);
  ccw[1].weights = {1, 0.5, 1};
  // The same circle clockwise: edge 1 runs from (1, 0) to (0, -1).
  std::vector<tk::Curve> cw;
  for (auto c = ccw.rbegin(); c != ccw.rend(); ++c) cw.push_back(runBackwards(*c));
  auto backwards = [](const tk::Curve& c) { return runBackwards(c); };

  struct Case {
    const char* what;
    int traversal;
    const std::vector<tk::Curve>* curves;  // the edges' curves, edge 1 first
    std::vector<int> visitOrder;           // the contour's edge ids
    std::vector<int> storedBackwards;      // edges whose curve runs against the loop: direction 1
    std::vector<tk::Curve> loop;           // what the buffers hold, in order
    int inside;
  };
  // In the clockwise outer case edge 4 ends where edge 1 starts and goes in front, giving 4, 1, 2,
  // 3. Reversing each curve where it stands turns cw[3], cw[0], cw[1], cw[2] into ccw[0], ccw[3],
  // ccw[2], ccw[1]. The inside flag is 0 for traversal -1 and 1 for the other values.
  const Case cases[] = {
      // 2 starts, 1 goes before it, 4 before 1, 3 before 4.
      {"outer, counter-clockwise, visited out of order",
       1,
       &ccw,
       {2, 1, 4, 3},
       {},
       {ccw[2], ccw[3], ccw[0], ccw[1]},
       1},
      // A closed loop visited in order: the last edge meets the first curve's first point and
      // goes in front of it.
      {"direction-1 edges come back the right way",
       1,
       &ccw,
       {1, 2, 3, 4},
       {2, 3},
       {ccw[3], ccw[0], ccw[1], ccw[2]},
       1},
      {"outer, clockwise: every curve reversed in its place",
       1,
       &cw,
       {1, 2, 3, 4},
       {},
       {ccw[0], ccw[3], ccw[2], ccw[1]},
       1},
      {"inner, clockwise, stays", -1, &cw, {3, 4, 1, 2}, {}, {cw[1], cw[2], cw[3], cw[0]}, 0},
      {"inner, counter-clockwise: reversed",
       -1,
       &ccw,
       {1, 2, 3, 4},
       {},
       {backwards(ccw[3]), backwards(ccw[0]), backwards(ccw[1]), backwards(ccw[2])},
       0},
      {"traversal 0: never reversed, inside 1",
       0,
       &cw,
       {1, 2, 3, 4},
       {},
       {cw[3], cw[0], cw[1], cw[2]},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tk::Edge> edges;
    for (int id = 1; id <= 4; ++id) {
      // A curve stored backwards gets direction 1, so the edge step turns it round again before
      // the chaining sees it.
      const bool stored = std::count(c.storedBackwards.begin(), c.storedBackwards.end(), id) > 0;
      const tk::Curve& curve = (*c.curves)[size_t(id - 1)];
      edges.push_back(edge(id, {kVisited, 20}, stored ? runBackwards(curve) : curve, std::nullopt,
                           {stored ? 1 : 0, 0}));
    }
    prepare(partWith({contour(c.visitOrder, c.traversal)}, edges));
    visitContours();

    TrimBuffers expected;
    expected.trimNedges = {4};
    expected.trimInside = {c.inside};
    // The order is the degree plus one, so 3 for these arcs. Their knots ascend, so the first and
    // last are also the least and greatest.
    for (const tk::Curve& curve : c.loop) {
      expected.edgeOrder.push_back(3);
      expected.edgeNknots.push_back(6);
      expected.edgeMin.push_back(curve.knots.front());
      expected.edgeMax.push_back(curve.knots.back());
      expected.edgeKnot.insert(expected.edgeKnot.end(), curve.knots.begin(), curve.knots.end());
    }
    expected.edgeUvw = uvwOf(c.loop);
    expectBuffers(expected, *state);
  }
}

TEST_F(SurfaceTrims, KnotsAndWeightsOfOneCurve) {
  // The starting values of the search for the extremes: a curve without knots leaves them as they
  // are, so its minimum is the largest double and its maximum the negative of it.
  const double big = std::numeric_limits<double>::max();
  tk::Curve weighted = segment({0.25, 0.5}, {0.75, 1});
  weighted.weights = {2, 3};
  weighted.knots = {-1, 4, 2, 3};
  tk::Curve flat = segment({0, 0}, {1, 0});
  flat.knots = {2, 2, 2};
  tk::Curve noKnots = segment({0, 0}, {1, 0});
  noKnots.knots.clear();
  tk::Curve noPoints;
  noPoints.degree = 3;
  noPoints.knots = {0, 1};

  struct Case {
    const char* what;
    tk::Curve curve;
    TrimBuffers expected;
  };
  // The knots -1, 4, 2, 3 have the range -1 to 4 although the last one is 3. A curve without
  // points is kept here because it is the first of its loop; its degree 3 gives order 4, and it
  // adds no triples.
  const Case cases[] = {
      {"weights as given, extremes of unsorted knots",
       weighted,
       {{1}, {1}, {2}, {4}, {-1}, {4}, {-1, 4, 2, 3}, {0.25, 0.5, 2, 0.75, 1, 3}}},
      {"all knots equal", flat, {{1}, {1}, {2}, {3}, {2}, {2}, {2, 2, 2}, {0, 0, 1, 1, 0, 1}}},
      {"no knots", noKnots, {{1}, {1}, {2}, {0}, {big}, {-big}, {}, {0, 0, 1, 1, 0, 1}}},
      {"no control points", noPoints, {{1}, {1}, {4}, {2}, {0}, {1}, {0, 1}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Traversal -1 would reverse a loop without turns; 0 leaves every curve as it is.
    prepare(partWith({contour({1}, 0)}, {edge(1, {kVisited, 20}, c.curve)}));
    visitContours();
    expectBuffers(c.expected, *state);
  }
}

TEST_F(SurfaceTrims, LoopsFollowTheContoursAndEmptyLoopsKeepTheirEntries) {
  // Edge 1 has a curve of a kind that is not taken and edge 2 a usable one, so a contour of edge 1
  // alone makes an empty loop.
  const tk::Curve line = segment({0, 0}, {1, 0});
  tk::Curve otherKind = line;
  otherKind.kind = 5;
  const std::vector<tk::Edge> edges = {edge(1, {kVisited, 20}, otherKind),
                                       edge(2, {kVisited, 20}, line)};

  // No contour yields a curve: loops with 0 curves, and no trim parameter at all.
  prepare(partWith({contour({1}, 1), contour({}, -1), contour({9}, 1)}, edges));
  visitContours();
  // The per-loop buffers have three entries but the per-curve ones are empty. An empty int buffer
  // is enough to hold back all eight arrays.
  expectBuffers({{0, 0, 0}, {1, 0, 1}, {}, {}, {}, {}, {}, {}}, *state);
  state->writeTrimArrays();
  EXPECT_EQ("", sceneText());

  // One loop with a curve: all eight written, the empty loops keep their 0 entries.
  reopenScene();
  prepare(partWith({contour({1}, -1), contour({2}, 0), contour({}, 1)}, edges));
  visitContours();
  state->writeTrimArrays();
  const std::vector<SceneArray> expected = {
      {"trim_nedges", 'i', {0, 1, 0}},  {"trim_inside", 'i', {0, 1, 1}},
      {"edge_order", 'i', {2}},         {"edge_nknots", 'i', {4}},
      {"edge_min", 'r', {0}},           {"edge_max", 'r', {1}},
      {"edge_knot", 'r', {0, 0, 1, 1}}, {"edge_uvw", 'r', {0, 0, 1, 1, 0, 1}},
  };
  EXPECT_EQ(expected, sceneArrays(sceneText()));
}

TEST_F(SurfaceTrims, AnUnreadableCurveEndsItsLoopButTheLoopKeepsItsEntries) {
  const std::vector<tk::Edge> edges = {edge(1, {kVisited, 20}, segment({0, 0}, {1, 0})),
                                       edge(2, {kVisited, 20}, segment({1, 0}, {1, 1})),
                                       edge(3, {kVisited, 20}, segment({1, 1}, {2, 2}))};
  // The second contour has no edges and adds no readings. It shows that the visit goes on with
  // later loops after one was cut short.
  const tk::Model model = partWith({contour({1, 2, 3}, 0), contour({}, -1)}, edges);
  // The loop's own readings of its three curves are the last three of the visit.
  prepare(model);
  // Counting starts after prepare, and the failure below is set after it too, so both use the same
  // starting point.
  const int before = tk::session().callCount("ProBsplinedataGet");
  visitContours();
  const int readings = tk::session().callCount("ProBsplinedataGet") - before;

  struct Case {
    const char* what;
    int failingCurve;  // 0 to 2
    TrimBuffers expected;
  };
  // A failure at the second curve keeps the first and leaves out the third, although that one
  // could be read. The count for the loop is therefore 1, what was really stored, and not the 3
  // curves of the chain.
  const Case cases[] = {
      {"the first", 0, {{0, 0}, {1, 0}, {}, {}, {}, {}, {}, {}}},
      {"the second", 1, {{1, 0}, {1, 0}, {2}, {4}, {0}, {1}, {0, 0, 1, 1}, {0, 0, 1, 1, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(model);
    // The third argument is the number of calls that still succeed. With readings - 3 the first of
    // the loop's three readings fails, and one more lets the first curve through.
    tk::session().failCall("ProBsplinedataGet", PROTK_FAILED, readings - 3 + c.failingCurve, 1);
    visitContours();
    expectBuffers(c.expected, *state);
    // All three records must be freed, including those the loop did not reach.
    EXPECT_EQ(0u, outstanding("curve data"));
  }
}

}  // namespace
