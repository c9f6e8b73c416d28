// Tessellation inputs and tessellations: records handed out to the plug-in and entered in the
// ledger, so that a leak, a double free or a stale handle is seen.
#include <cmath>
#include <limits>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_surface_grid.h"
#include "platform/toolkit/pro_tessellation.h"

namespace tk {

struct TessellationInput {
  double chordHeight = std::numeric_limits<double>::quiet_NaN();  // NaN: not set
  bool withParams = false;
};

// Refers to the surface's own mesh, or holds the host's grid over its shape; the getters copy
// from it once, into the arrays they hand out.
struct Tessellation {
  const Surface* surface = nullptr;
  std::optional<Mesh> grid;  // none: the surface's mesh
  bool withVertices = true;
  bool withNormals = true;
  bool withParams = true;
  bool withFacets = true;
};

}  // namespace tk

namespace {

const char* const kInputKind = "tessellation input";
const char* const kTessellationKind = "tessellation";

// The live record behind a handle, or null with a fault reported.
template <class Record>
Record* live(Record* record, const char* kind, const char* function) {
  return tk::session().ledger().isLive(record, kind, function) ? record : nullptr;
}

// The tessellation's grid, or the surface's mesh as it stands now; null when the surface has
// been given none since.
const tk::Mesh* meshOf(const tk::Tessellation& tessellation) {
  if (tessellation.grid) return &*tessellation.grid;
  const std::optional<tk::Mesh>& own = tessellation.surface->mesh;
  return own ? &*own : nullptr;
}

// A toolkit array holding the elements, or none when the tessellation lacks the array.
template <class Element, class Source>
ProError handOut(const tk::Tessellation& tessellation, std::vector<Source> tk::Mesh::*part,
                 bool present, Element** array, const char* function) {
  const tk::Mesh* mesh = meshOf(tessellation);
  if (!present || !mesh) return PROTK_NOT_FOUND;
  const std::vector<Source>& elements = mesh->*part;
  constexpr int width = sizeof(Element) / sizeof(typename Source::value_type);
  auto* made = static_cast<Element*>(tk::newArrayToFill(
      static_cast<int>(elements.size()), sizeof(Element), tk::Owner::Caller, function));
  if (!made) return PROTK_FAILED;
  for (size_t i = 0; i < elements.size(); ++i)
    for (int k = 0; k < width; ++k) made[i][k] = elements[i][k];
  *array = made;
  return PROTK_OK;
}

}  // namespace

ProError ProSurfacetessellationinputAlloc(ProSurfaceTessellationInput* input) {
  TK_ENTER();
  if (!input) return PROTK_BAD_INPUTS;
  *input = tk::newRecord<tk::TessellationInput>(kInputKind, __func__, tk::Owner::Caller);
  return PROTK_OK;
}

ProError ProSurfacetessellationinputFree(ProSurfaceTessellationInput input) {
  TK_ENTER();
  if (!input) return PROTK_BAD_INPUTS;
  return tk::session().ledger().release(input, kInputKind, __func__) ? PROTK_OK : PROTK_BAD_INPUTS;
}

ProError ProSurfacetessellationinputChordheightSet(ProSurfaceTessellationInput input,
                                                   double chordHeight) {
  TK_ENTER();
  if (!live(input, kInputKind, __func__)) return PROTK_BAD_INPUTS;
  input->chordHeight = chordHeight;
  return PROTK_OK;
}

ProError ProSurfacetessellationinputUvprojectionSet(ProSurfaceTessellationInput input,
                                                    int projection, void* data) {
  TK_ENTER();
  if (!live(input, kInputKind, __func__)) return PROTK_BAD_INPUTS;
  if (projection != PROTK_UV_PROJECTION_SURFACE || data) return PROTK_BAD_INPUTS;
  input->withParams = true;
  return PROTK_OK;
}

ProError ProSurfaceTessellationGet(ProSurface surface, ProSurfaceTessellationInput input,
                                   ProTessellation* tessellation) {
  TK_ENTER();
  if (!tessellation || !tk::knownSurface(surface, __func__) || !live(input, kInputKind, __func__))
    return PROTK_BAD_INPUTS;
  const double h = input->chordHeight;
  if (!(h > 0.0)) return PROTK_BAD_INPUTS;
  const tk::TessellationBehaviour& behaviour = surface->tessellation;
  if (h < behaviour.minChordHeight || h > behaviour.maxChordHeight) return behaviour.failStatus;
  if (behaviour.succeedWithoutResult) {
    *tessellation = nullptr;
    return PROTK_OK;
  }
  std::optional<tk::Mesh> grid;
  if (!surface->mesh) {
    grid = tk::gridTessellation(surface->shape, h);
    if (!grid) return behaviour.failStatus;
  }
  *tessellation = tk::newRecord<tk::Tessellation>(
      kTessellationKind, __func__, tk::Owner::Caller, surface, std::move(grid),
      behaviour.withVertices, behaviour.withNormals, behaviour.withParams && input->withParams,
      behaviour.withFacets);
  return PROTK_OK;
}

ProError ProTessellationFree(ProTessellation tessellation) {
  TK_ENTER();
  if (!tessellation) return PROTK_BAD_INPUTS;
  return tk::session().ledger().release(tessellation, kTessellationKind, __func__)
             ? PROTK_OK
             : PROTK_BAD_INPUTS;
}

ProError ProTessellationVerticesGet(ProTessellation tessellation, ProVector** vertices) {
  TK_ENTER();
  if (!vertices || !live(tessellation, kTessellationKind, __func__)) return PROTK_BAD_INPUTS;
  return handOut(*tessellation, &tk::Mesh::vertices, tessellation->withVertices, vertices,
                 __func__);
}

ProError ProTessellationNormalsGet(ProTessellation tessellation, ProVector** normals) {
  TK_ENTER();
  if (!normals || !live(tessellation, kTessellationKind, __func__)) return PROTK_BAD_INPUTS;
  return handOut(*tessellation, &tk::Mesh::normals, tessellation->withNormals, normals, __func__);
}

ProError ProTessellationParamsGet(ProTessellation tessellation, ProUvParam** params) {
  TK_ENTER();
  if (!params || !live(tessellation, kTessellationKind, __func__)) return PROTK_BAD_INPUTS;
  return handOut(*tessellation, &tk::Mesh::params, tessellation->withParams, params, __func__);
}

ProError ProTessellationFacetsGet(ProTessellation tessellation, ProTriangle** facets) {
  TK_ENTER();
  if (!facets || !live(tessellation, kTessellationKind, __func__)) return PROTK_BAD_INPUTS;
  return handOut(*tessellation, &tk::Mesh::facets, tessellation->withFacets, facets, __func__);
}
