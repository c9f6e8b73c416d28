#pragma once
// A model's collected surfaces sorted by colour: one colour group per MaterialKey.

#include <map>
#include <vector>

#include "plugin/export/Material.h"
#include "plugin/export/SurfaceCollection.h"

// MaterialKeyLess as a map's comparator.
struct MaterialKeyOrder {
  bool operator()(const MaterialKey& a, const MaterialKey& b) const {
    return MaterialKeyLess(a, b);
  }
};

// Per colour, the indices into SurfaceCollection::surfaces of the surfaces of that colour,
// ascending.
using MaterialGroups = std::map<MaterialKey, std::vector<int>, MaterialKeyOrder>;

// The colour of every collected surface of collection.owner, read with readSurfaceMaterial.
MaterialGroups groupSurfacesByMaterial(const SurfaceCollection& collection,
                                       const SurfaceProps* modelAppearance);
