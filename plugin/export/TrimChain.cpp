// Edge curves joined end to end: passes over the curves not yet placed, each placing every curve
// that meets an end of a placed one, until a pass places nothing; one last pass then places what
// still meets and drops the rest.
#include "plugin/export/BsplineCurveData.h"
#include "plugin/export/TrimLoops.h"

#include <cmath>

namespace {

struct UvPoint {
  double u = 0.0;
  double v = 0.0;
};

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

bool meet(const UvPoint& a, const UvPoint& b) {
  return std::fabs(a.u - b.u) < 1e-10 && std::fabs(a.v - b.v) < 1e-10;
}

// Where c goes in the chain: after the first curve whose last point meets c's first point, or
// before the first whose first point meets c's last point, whichever comes first in the chain.
// False when c meets no curve of the chain.
bool placeInChain(const std::vector<ChainLink>& chain, const ChainLink& c, size_t* position) {
  if (!c.hasEnds) return false;
  for (size_t k = 0; k < chain.size(); ++k) {
    if (!chain[k].hasEnds) continue;
    if (meet(chain[k].last, c.first)) {
      *position = k + 1;
      return true;
    }
    if (meet(chain[k].first, c.last)) {
      *position = k;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<ProCurvedata*> chainTrimCurves(std::vector<ProCurvedata*> curves) {
  std::vector<ChainLink> input;
  input.reserve(curves.size());
  for (ProCurvedata* curve : curves) input.push_back(linkOf(curve));

  std::vector<ChainLink> chain;
  bool dropping = false;
  while (!input.empty()) {
    bool placed = false;
    std::vector<ChainLink> left;
    for (const ChainLink& c : input) {
      size_t position = 0;
      if (chain.empty()) {
        chain.push_back(c);
        placed = true;
      } else if (placeInChain(chain, c, &position)) {
        chain.insert(chain.begin() + position, c);
        placed = true;
      } else if (dropping) {
        ProCurvedataMemoryFree(c.curve);
      } else {
        left.push_back(c);
      }
    }
    input.swap(left);
    dropping = !placed;
  }

  std::vector<ProCurvedata*> loop;
  loop.reserve(chain.size());
  for (const ChainLink& link : chain) loop.push_back(link.curve);
  return loop;
}
