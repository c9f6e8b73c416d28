#pragma once
// Tessellating a part's surfaces: the chord height that follows the model's size and the
// tessellation quality, and the retries at other qualities for a surface the host refuses.

#include "platform/toolkit/toolkit.h"

// The chord heights of the qualities 0 (hi) and 1 (lo) for one model.
struct ChordHeights {
  double hi;
  double lo;
};

// From the diagonal of the model's outline, or of a unit model when the host has no outline.
ChordHeights chordHeightsOf(ProMdl model);

// hi - f(quality) * (hi - lo), f(x) = 0 below 0.000001 and ln(x) * 0.2 + 1 from there on. Not
// clamped: qualities just above 0.000001 give more than hi, qualities above 1 less than lo.
double chordHeightAt(const ChordHeights& heights, double quality);

// The surface's tessellation with the part's input; failing that, with a retry input at the
// qualities quality + 0.1, + 0.2 ... below 1, then quality - 0.1, - 0.2 ... down to 0, each
// reached by repeated addition, and at most 100 retries. The search ends at the first status 0.
// Null when the surface got no tessellation; the caller frees a tessellation with
// ProTessellationFree.
ProTessellation tessellateSurface(ProSurface surface, ProSurfaceTessellationInput partInput,
                                  const ChordHeights& heights, double quality);
