/*
 * Reads each collected surface's colour and files the surface's index under it; walking the
 * collection from index 0 upwards keeps each list ascending.
 */
#include "plugin/export/MaterialGroups.h"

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
