#pragma once
// The exact surfaces of one part, written beside its triangle meshes while NURBS are on: the
// part's interface data, its surfaces filed under the part's collected surfaces, and for each
// filed surface one "nurbs" object with the trim loops of the collected surface it is filed
// under and the material of that surface's colour. The surface parameters of each "nurbs"
// object come from writeNurbsSurface, a PluginState operation defined in ExactSurfaces.cpp.

#include <map>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "plugin/export/SurfaceCollection.h"

class PluginState;
struct MaterialKey;

// What the part's exact surfaces need from the reading to the release. The surface data belong
// to the interface data or to a quilt data record and stay valid until the release.
struct ExactSurfaces {
  ProIntfData* interfaceData = nullptr;
  std::map<int, int> edgeIndices;  // edge id -> index in the interface data; the last one wins
  // Per collected surface id, the interface surfaces filed under it: those of that id, then the
  // quilts' surfaces of that id, then those filed by their contours.
  std::map<int, std::vector<ProSurfacedata*>> interfaceSurfaces;
  // Surfaces whose id is no collected surface's, in the order met, to be filed by their contours.
  std::vector<ProSurfacedata*> unmatchedSurfaces;
  std::vector<ProQuiltdata*> quiltData;
};

// ---- Reading and filing by id ----

// Reads the part's interface data and files its surfaces and its quilts' surfaces. Without
// interface data nothing is filed.
void readExactSurfaces(ProMdl part, const SurfaceCollection& collection, ExactSurfaces* exact);

// ---- Filing by contours ----

// Files each unmatched surface under the first collected surface, in collection order, of which
// one contour holds every edge id of one of its contours (a contour without edge ids fits any
// contour); a surface that fits none is dropped.
void fileSurfacesByContours(const SurfaceCollection& collection, ExactSurfaces* exact);

// ---- Nurbs objects ----

// The nested group of one colour, around its "nurbs" objects and its triangle object.
void beginExactColourGroup(PluginState& state, const char* partName);
void endExactColourGroup(PluginState& state);

// One "nurbs" object for each interface surface filed under the collected surface.
void writeExactSurfaces(PluginState& state, const ExactSurfaces& exact,
                        const SurfaceCollection& collection, ProSurface surface,
                        const char* partName, const MaterialKey& key);

// ---- Release ----

// Releases the quilt data records, then the interface data.
void releaseExactSurfaces(ExactSurfaces* exact);
