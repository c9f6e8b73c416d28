// The host's own tessellation of a B-spline surface: a grid over its parameter domain.
#pragma once

#include <optional>

#include "platform/toolkit/session/session_model.h"

namespace tk {

// Curved directions get more grid lines per knot span for a smaller chord height; a direction
// of degree 1 is flat between its knots and keeps one segment per span. None when the shape is
// not a valid B-spline surface or the chord height is not positive.
std::optional<Mesh> gridTessellation(const BsplineSurface& shape, double chordHeight);

}  // namespace tk
