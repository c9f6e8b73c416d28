#include "plugin/export/PartGeometry.h"

#include <algorithm>
#include <cstdint>

#include "plugin/core/PluginState.h"
#include "plugin/export/ExactSurfaces.h"
#include "plugin/export/MechanismAnimation.h"
#include "plugin/export/NarrowNames.h"
#include "plugin/export/SceneArrays.h"
#include "plugin/export/SurfaceTessellation.h"
#include "scene/orvScene_api.h"

// ---- Material groups ----

MaterialGroups groupSurfacesByMaterial(const SurfaceCollection& collection,
                                       const SurfaceProps* modelAppearance) {
  MaterialGroups groups;
  for (size_t i = 0; i < collection.surfaces.size(); ++i) {
    int id = 0;
    ProSurfaceIdGet(collection.surfaces[i], &id);
    groups[readSurfaceMaterial(collection.owner, id, modelAppearance)].push_back(
        static_cast<int>(i));
  }
  return groups;
}

// ---- Triangle mesh ----

namespace {

// One of the tessellation's arrays: present when its getter answered 0 with an array, and then
// as long as the host says.
template <class Element>
struct TessellationArray {
  Element* data = nullptr;
  bool present = false;
  int count = 0;

  void fetched(ProError status) {
    present = status == PROTK_OK && data;
    if (present) ProArraySizeGet(data, &count);
    count = std::max(count, 0);
  }
  // Whatever the getter handed out is the caller's, present or not.
  void release() {
    if (data) ProArrayFree(&data);
  }
};

// The first count rows of a host array of doubles, Width to a row.
template <size_t Width>
void appendAsFloats(std::vector<float>& to, const double (*rows)[Width], int count) {
  const double* values = &rows[0][0];
  to.insert(to.end(), values, values + Width * size_t(count));
}

// offset + index in int arithmetic, wrapping instead of overflowing on an index the host got
// wrong.
int32_t raised(int offset, int index) {
  return static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(index));
}

}  // namespace

void appendTessellation(PluginState& state, ProTessellation tessellation, int* vertexOffset) {
  TessellationArray<ProVector> vertices, normals;
  TessellationArray<ProUvParam> params;
  TessellationArray<ProTriangle> facets;
  vertices.fetched(ProTessellationVerticesGet(tessellation, &vertices.data));
  normals.fetched(ProTessellationNormalsGet(tessellation, &normals.data));
  params.fetched(ProTessellationParamsGet(tessellation, &params.data));
  facets.fetched(ProTessellationFacetsGet(tessellation, &facets.data));

  if (vertices.present && facets.present) {
    // Normals and parameters of the vertices that have them, each double as the nearest float.
    appendAsFloats(state.meshVertices, vertices.data, vertices.count);
    if (normals.present)
      appendAsFloats(state.meshNormals, normals.data, std::min(normals.count, vertices.count));
    if (params.present)
      appendAsFloats(state.meshUvs, params.data, std::min(params.count, vertices.count));
    const size_t first = state.meshTriangles.size();
    state.meshTriangles.resize(first + 3 * size_t(facets.count));
    int32_t* triangles = state.meshTriangles.data() + first;
    const int* indices = &facets.data[0][0];
    for (size_t i = 0; i < 3 * size_t(facets.count); ++i)
      triangles[i] = raised(*vertexOffset, indices[i]);
    *vertexOffset = raised(*vertexOffset, vertices.count);
  }

  vertices.release();
  normals.release();
  params.release();
  facets.release();
  ProTessellationFree(tessellation);
}

void writeTriangleObject(PluginState& state, const char* partName, const MaterialKey& key) {
  orvScene_api* api = state.sceneTarget.get_api();
  api->begin_object(partName, true);
  api->begin_geometry("triangles");
  setArrayParam(api, "vertices", PT_ARRAY | PT_FLOAT3, state.meshVertices.data(),
                state.meshVertices.size() / 3);
  if (!state.meshNormals.empty())
    setArrayParam(api, "normals", PT_ARRAY | PT_FLOAT3, state.meshNormals.data(),
                  state.meshNormals.size() / 3);
  // Two floats per vertex that had parameters: the count is of floats, not of pairs.
  if (!state.meshUvs.empty())
    setArrayParam(api, "uv_tex", PT_ARRAY | PT_FLOAT, state.meshUvs.data(), state.meshUvs.size());
  setArrayParam(api, "triangles", PT_ARRAY | PT_INT, state.meshTriangles.data(),
                state.meshTriangles.size());
  api->end_geometry();
  state.writeMaterial(partName, key);
  api->end_object();
}

// ---- Part geometry ----

namespace {

constexpr uint32_t kPartGroupFlags = 1024;

// One triangle object per colour, in MaterialKeyLess order; a colour whose surfaces gave no
// vertex or no triangle writes nothing. With exact surfaces (not null) each colour is a nested
// group that also holds the "nurbs" objects of its tessellated surfaces.
void writeColourGroups(PluginState& state, const SurfaceCollection& collection,
                       const MaterialGroups& groups, const char* partName,
                       ProSurfaceTessellationInput input, const ChordHeights& heights,
                       const ExactSurfaces* exact) {
  const double quality = state.settings.tessellationQuality;
  for (const auto& [key, indices] : groups) {
    if (exact) beginExactColourGroup(state, partName);
    state.emptyMeshBuffers();
    int vertexOffset = 0;
    for (int index : indices) {
      ProTessellation tessellation =
          tessellateSurface(collection.surfaces[index], input, heights, quality);
      if (!tessellation) continue;
      appendTessellation(state, tessellation, &vertexOffset);
      if (exact)
        writeExactSurfaces(state, *exact, collection, collection.surfaces[index], partName, key);
    }
    if (!state.meshVertices.empty() && !state.meshTriangles.empty())
      writeTriangleObject(state, partName, key);
    if (exact) endExactColourGroup(state);
  }
}

}  // namespace

void exportPartGeometry(PluginState& state, ProMdl model, ProAsmcomppath componentPath,
                        ProAsmcomppath placementPath, const SurfaceProps* modelAppearance,
                        std::string groupName, const double groupTransform[16],
                        bool writeGeometry) {
  const ChordHeights heights = chordHeightsOf(model);

  // Names the triangle objects and their materials. A name longer than the buffer is cut at a
  // character boundary by the host's conversion.
  char partName[PROTK_NAME_SIZE] = {};
  narrowModelName(model, partName);

  ProSurfaceTessellationInput input = nullptr;
  ProSurfacetessellationinputAlloc(&input);
  ProSurfacetessellationinputChordheightSet(
      input, chordHeightAt(heights, state.settings.tessellationQuality));
  ProSurfacetessellationinputUvprojectionSet(input, PROTK_UV_PROJECTION_SURFACE, nullptr);

  const SurfaceCollection collection = collectVisibleSurfaces(model);
  if (!collection.surfaces.empty()) {
    state.sceneTarget.begin_group(groupName.c_str());
    if (writeGeometry) {
      state.sceneTarget.get_api()->set_flags(kPartGroupFlags);
      const bool withExactSurfaces = state.settings.includeNURBS;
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
    state.sceneTarget.get_api()->transform(groupTransform, false);
    state.sceneTarget.end_group();
  }

  state.emptyMeshBuffers();
  state.emptyTrimBuffers();
  if (input) ProSurfacetessellationinputFree(input);
}
