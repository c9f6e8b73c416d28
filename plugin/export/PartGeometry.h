#pragma once
// Part geometry: the surfaces of one model written as one group, one triangle object per colour,
// then the component's animation block and its placement. The steps: the collected surfaces sorted
// into colour groups, and each group's triangle mesh gathered in the state's mesh buffers from the
// tessellations of its surfaces.

#include <map>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "plugin/export/Materials.h"
#include "plugin/export/SurfaceCollection.h"

class PluginState;

// model: a part, or the sub-assembly or top model whose own surfaces are written.
// componentPath and placementPath only reach writeComponentAnimation; modelAppearance (the
// model's own appearance, or null) only reaches readSurfaceMaterial. groupName names the group
// and its animation; groupTransform is the group's placement in the enclosing group. With
// writeGeometry false the group holds only the animation block and the transform. A model with
// no visible surface writes nothing at all.
void exportPartGeometry(PluginState& state, ProMdl model, ProAsmcomppath componentPath,
                        ProAsmcomppath placementPath, const SurfaceProps* modelAppearance,
                        std::string groupName, const double groupTransform[16], bool writeGeometry);

// ---- Material groups ----

// Per colour, the indices into SurfaceCollection::surfaces of the surfaces of that colour,
// ascending.
using MaterialGroups = std::map<MaterialKey, std::vector<int>, MaterialKeyOrder>;

// The colour of every collected surface of collection.owner, read with readSurfaceMaterial.
MaterialGroups groupSurfacesByMaterial(const SurfaceCollection& collection,
                                       const SurfaceProps* modelAppearance);

// ---- Triangle mesh ----

// Appends the vertices (with their normals and parameters where the host gives them) and the
// facets of tessellation, the facets raised by vertexOffset, which then grows by the number of
// vertices. A tessellation without vertices or facets adds nothing. Frees the tessellation's
// arrays and the tessellation.
void appendTessellation(PluginState& state, ProTessellation tessellation, int* vertexOffset);

// The object partName with the "triangles" geometry of the mesh buffers and the material of key.
void writeTriangleObject(PluginState& state, const char* partName, const MaterialKey& key);
