// The pre-pass over the part's interface data, the "nurbs" objects of each collected surface and
// the release of what the host handed out.
#include "plugin/export/ExactSurfaces.h"

#include "plugin/core/PluginState.h"
#include "plugin/export/Material.h"
#include "plugin/export/TrimLoops.h"
#include "scene/orvScene_api.h"

namespace {

// The one representation asked of the host: bits 0 and 1 of the first word, 2 and 2.
constexpr ProIntfDataOptions kIntfDataOptions = {0x3, 2, 2};

constexpr uint32_t kExactColourGroupFlags = 66560;  // 0x10400

// 0 when the host gives none.
int idOf(const ProSurfacedata* surface) {
  int type = 0;
  ProUvParam uvMin = {0, 0};
  ProUvParam uvMax = {0, 0};
  int orientation = 0;
  ProSurfaceshapedata shape = {};
  int id = 0;
  ProSurfacedataFieldsGet(surface, &type, uvMin, uvMax, &orientation, &shape, &id);
  return id;
}

void fileById(ProSurfacedata* surface, const SurfaceCollection& collection, ExactSurfaces* exact) {
  const int id = idOf(surface);
  if (collection.surfaceIds.count(id))
    exact->interfaceSurfaces[id].push_back(surface);
  else
    exact->unmatchedSurfaces.push_back(surface);
}

void indexEdges(ExactSurfaces* exact) {
  int count = 0;
  ProIntfDataEdgeCount(exact->interfaceData, &count);
  for (int i = 0; i < count; ++i) {
    ProEdgedata* edge = nullptr;
    ProIntfDataEdgeGet(exact->interfaceData, i, &edge);
    if (!edge) continue;
    int id = 0;
    ProEdgedataGet(edge, &id, nullptr, nullptr, nullptr, nullptr, nullptr);
    exact->edgeIndices[id] = i;
    ProEdgedataMemoryFree(edge);
  }
}

void fileInterfaceSurfaces(const SurfaceCollection& collection, ExactSurfaces* exact) {
  int count = 0;
  ProIntfDataSurfaceCount(exact->interfaceData, &count);
  for (int i = 0; i < count; ++i) {
    ProSurfacedata* surface = nullptr;
    ProIntfDataSurfaceGet(exact->interfaceData, i, &surface);
    fileById(surface, collection, exact);
  }
}

void fileQuiltSurfaces(const SurfaceCollection& collection, ExactSurfaces* exact) {
  int count = 0;
  ProIntfDataQuiltCount(exact->interfaceData, &count);
  for (int j = 0; j < count; ++j) {
    ProQuiltdata* quilt = nullptr;
    ProIntfDataQuiltGet(exact->interfaceData, j, &quilt);
    if (!quilt) continue;
    exact->quiltData.push_back(quilt);
    int size = 0;
    if (quilt->surfaces) ProArraySizeGet(quilt->surfaces, &size);
    for (int k = 0; k < size; ++k)
      if (quilt->surfaces[k]) fileById(quilt->surfaces[k], collection, exact);
  }
}

}  // namespace

void readExactSurfaces(ProMdl part, const SurfaceCollection& collection, ExactSurfaces* exact) {
  ProIntfDataAlloc(&exact->interfaceData);
  if (!exact->interfaceData ||
      ProPartToProIntfData(part, &kIntfDataOptions, exact->interfaceData) != PROTK_OK)
    return;
  indexEdges(exact);
  fileInterfaceSurfaces(collection, exact);
  fileQuiltSurfaces(collection, exact);
  fileSurfacesByContours(collection, exact);
}

void beginExactColourGroup(PluginState* state, const char* partName) {
  orvScene_api* api = state->sceneTarget.get_api();
  api->begin_group(partName, true);
  api->set_flags(kExactColourGroupFlags);
}

void endExactColourGroup(PluginState* state) { state->sceneTarget.get_api()->end_group(); }

void writeExactSurfaces(PluginState* state, const ExactSurfaces& exact,
                        const SurfaceCollection& collection, ProSurface surface,
                        const char* partName, const MaterialKey& key) {
  int id = 0;
  ProSurfaceIdGet(surface, &id);
  auto filed = exact.interfaceSurfaces.find(id);
  if (filed == exact.interfaceSurfaces.end()) return;

  orvScene_api* api = state->sceneTarget.get_api();
  for (const ProSurfacedata* surfaceData : filed->second) {
    state->emptyTrimBuffers();
    if (!surfaceData) continue;

    // The trims always come from the contours of the collected surface, whatever brought the
    // interface surface under it.
    SurfaceTrimContext context;
    context.surface = &surface;
    context.interfaceData = exact.interfaceData;
    context.edgeIndices = &exact.edgeIndices;
    context.visibleSurfaceIds = collection.surfaceIds;
    ProSurfaceContourVisit(surface, collectContourTrims, nullptr, &context);

    api->begin_object(partName, true);
    api->begin_geometry("nurbs");
    state->writeNurbsSurface(surfaceData);
    state->writeTrimArrays();
    api->end_geometry();
    state->writeMaterial(partName, key);
    api->end_object();
  }
}

void releaseExactSurfaces(ExactSurfaces* exact) {
  for (ProQuiltdata* quilt : exact->quiltData) ProQuiltdataMemoryFree(quilt);
  exact->quiltData.clear();
  if (exact->interfaceData) ProIntfDataFree(exact->interfaceData);
  exact->interfaceData = nullptr;
  exact->edgeIndices.clear();
  exact->interfaceSurfaces.clear();
  exact->unmatchedSurfaces.clear();
}
