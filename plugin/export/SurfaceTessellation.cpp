#include "plugin/export/SurfaceTessellation.h"

#include <cmath>

namespace {

// A quality far outside 0 to 1 (a hand-edited settings file) would walk in steps of 0.1 for ages,
// or for ever once the step no longer changes it: the walk stops after this many retries. A
// quality from 0 to 1 makes at most 11, and one within about 9 of that range still walks whole.
constexpr int kMaxRetries = 100;

}  // namespace

ChordHeights chordHeightsOf(ProMdl model) {
  double diagonal = 1.0;
  ProOutline outline = {};
  if (ProSolidOutlineGet(model, outline) == PROTK_OK) {
    const double dx = outline[1][0] - outline[0][0];
    const double dy = outline[1][1] - outline[0][1];
    const double dz = outline[1][2] - outline[0][2];
    diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const double s = diagonal * 0.01;
  return ChordHeights{s * 0.05, s * 0.00001};
}

double chordHeightAt(const ChordHeights& heights, double quality) {
  const double f = quality < 0.000001 ? 0.0 : std::log(quality) * 0.2 + 1.0;
  return heights.hi - f * (heights.hi - heights.lo);
}

ProTessellation tessellateSurface(ProSurface surface, ProSurfaceTessellationInput partInput,
                                  const ChordHeights& heights, double quality) {
  ProTessellation tessellation = nullptr;
  ProError status = ProSurfaceTessellationGet(surface, partInput, &tessellation);
  if (status == PROTK_OK && tessellation) return tessellation;

  ProSurfaceTessellationInput retry = nullptr;
  ProSurfacetessellationinputAlloc(&retry);
  int retries = 0;
  auto attempt = [&](double x) {
    ProSurfacetessellationinputChordheightSet(retry, chordHeightAt(heights, x));
    status = ProSurfaceTessellationGet(surface, retry, &tessellation);
    ++retries;
  };
  for (double x = quality + 0.1; x < 1.0 && status != PROTK_OK && retries < kMaxRetries;
       x = x + 0.1)
    attempt(x);
  for (double x = quality - 0.1; x >= 0.0 && status != PROTK_OK && retries < kMaxRetries;
       x = x - 0.1)
    attempt(x);
  if (retry) ProSurfacetessellationinputFree(retry);
  return status == PROTK_OK ? tessellation : nullptr;
}
