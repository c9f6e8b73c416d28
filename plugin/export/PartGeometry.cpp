#include "plugin/export/PartGeometry.h"

#include "plugin/core/PluginState.h"
#include "plugin/export/ExactSurfaces.h"
#include "plugin/export/FraAnimation.h"
#include "plugin/export/MaterialGroups.h"
#include "plugin/export/SurfaceCollection.h"
#include "plugin/export/SurfaceTessellation.h"
#include "plugin/export/TriangleMesh.h"
#include "scene/orvScene_api.h"

namespace {

constexpr uint32_t kPartGroupFlags = 1024;

// One triangle object per colour, in MaterialKeyLess order; a colour whose surfaces gave no
// vertex or no triangle writes nothing. With exact surfaces (not null) each colour is a nested
// group that also holds the "nurbs" objects of its tessellated surfaces.
void writeColourGroups(PluginState* state, const SurfaceCollection& collection,
                       const MaterialGroups& groups, const char* partName,
                       ProSurfaceTessellationInput input, const ChordHeights& heights,
                       const ExactSurfaces* exact) {
  const double quality = state->settings.tessellationQuality;
  for (const auto& [key, indices] : groups) {
    if (exact) beginExactColourGroup(state, partName);
    state->emptyMeshBuffers();
    int vertexOffset = 0;
    for (int index : indices) {
      ProTessellation tessellation =
          tessellateSurface(collection.surfaces[index], input, heights, quality);
      if (!tessellation) continue;
      appendTessellation(state, tessellation, &vertexOffset);
      if (exact)
        writeExactSurfaces(state, *exact, collection, collection.surfaces[index], partName, key);
    }
    if (!state->meshVertices.empty() && !state->meshTriangles.empty())
      writeTriangleObject(state, partName, key);
    if (exact) endExactColourGroup(state);
  }
}

}  // namespace

void exportPartGeometry(PluginState* state, ProMdl model, ProAsmcomppath componentPath,
                        ProAsmcomppath placementPath, const SurfaceProps* modelAppearance,
                        std::string groupName, const double groupTransform[16],
                        bool writeGeometry) {
  const ChordHeights heights = chordHeightsOf(model);

  // Names the triangle objects and their materials. A name longer than the buffer is cut at a
  // character boundary by the host's conversion.
  ProName wideName = {};
  char partName[PROTK_NAME_SIZE] = {};
  ProMdlNameGet(model, wideName);
  ProWstringNarrowCopy(partName, wideName);

  ProSurfaceTessellationInput input = nullptr;
  ProSurfacetessellationinputAlloc(&input);
  ProSurfacetessellationinputChordheightSet(
      input, chordHeightAt(heights, state->settings.tessellationQuality));
  ProSurfacetessellationinputUvprojectionSet(input, PROTK_UV_PROJECTION_SURFACE, nullptr);

  const SurfaceCollection collection = collectVisibleSurfaces(model);
  if (!collection.surfaces.empty()) {
    orvScene_target* target = state->getSceneTarget();
    target->begin_group(groupName.c_str());
    if (writeGeometry) {
      target->get_api()->set_flags(kPartGroupFlags);
      const bool withExactSurfaces = state->settings.includeNURBS;
      ExactSurfaces exact;
      if (withExactSurfaces) readExactSurfaces(model, collection, &exact);
      const MaterialGroups groups = groupSurfacesByMaterial(collection, modelAppearance);
      writeColourGroups(state, collection, groups, partName, input, heights,
                        withExactSurfaces ? &exact : nullptr);
      if (withExactSurfaces) releaseExactSurfaces(&exact);
      if (input) ProSurfacetessellationinputFree(input);
      input = nullptr;
    }
    writeComponentAnimation(state, componentPath, placementPath, groupName.c_str());
    target->get_api()->transform(groupTransform, false);
    target->end_group();
  }

  state->emptyMeshBuffers();
  state->emptyTrimBuffers();
  if (input) ProSurfacetessellationinputFree(input);
}
