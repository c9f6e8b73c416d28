// Tessellation of surfaces: an input that says how fine, and the host's triangle mesh with its
// four arrays.
#pragma once

#include "platform/toolkit/pro_types.h"

namespace tk {
struct TessellationInput;
struct Tessellation;
}  // namespace tk

typedef tk::TessellationInput* ProSurfaceTessellationInput;
typedef tk::Tessellation* ProTessellation;

typedef double ProVector[3];
typedef double ProUvParam[2];
typedef int ProTriangle[3];

// Parameter projections of the tessellation input.
constexpr int PROTK_UV_PROJECTION_SURFACE = 0;  // the surface's own (u, v)

// A new input without a chord height and without a projection; the caller frees it with
// ProSurfacetessellationinputFree.
ProError ProSurfacetessellationinputAlloc(ProSurfaceTessellationInput* input);
ProError ProSurfacetessellationinputFree(ProSurfaceTessellationInput input);
// The largest distance the triangles may keep from the surface; any value is taken, and one that
// is not positive makes every tessellation with this input fail.
ProError ProSurfacetessellationinputChordheightSet(ProSurfaceTessellationInput input,
                                                   double chordHeight);
// Asks for surface parameters with the tessellation. Only PROTK_UV_PROJECTION_SURFACE, which takes
// no data, is known. Without a projection the tessellation has no parameters.
ProError ProSurfacetessellationinputUvprojectionSet(ProSurfaceTessellationInput input,
                                                    int projection, void* data);

// The surface's triangle mesh at the input's chord height; the caller frees it with
// ProTessellationFree. The host may answer PROTK_OK without a tessellation.
ProError ProSurfaceTessellationGet(ProSurface surface, ProSurfaceTessellationInput input,
                                   ProTessellation* tessellation);
ProError ProTessellationFree(ProTessellation tessellation);

// The mesh's arrays, each a new toolkit array that the caller frees with ProArrayFree; the i-th
// normal and parameter pair belong to the i-th vertex, and facets count vertices from 0.
// PROTK_NOT_FOUND, with no array, when the tessellation lacks that array.
ProError ProTessellationVerticesGet(ProTessellation tessellation, ProVector** vertices);
ProError ProTessellationNormalsGet(ProTessellation tessellation, ProVector** normals);
ProError ProTessellationParamsGet(ProTessellation tessellation, ProUvParam** params);
ProError ProTessellationFacetsGet(ProTessellation tessellation, ProTriangle** facets);
