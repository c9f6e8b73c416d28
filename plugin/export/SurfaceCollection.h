#pragma once
// The surfaces of one model chosen for export, gathered by the host's surface and quilt visits.

#include <set>
#include <vector>

#include "platform/toolkit/toolkit.h"

struct SurfaceCollection {
  std::vector<ProSurface> surfaces;  // in visit order; a surface delivered twice is held twice
  std::set<int> surfaceIds;
  ProMdl owner = nullptr;  // the model being written
};

// The surfaces of the model that pass the surface filter, then those of its visible quilts.
SurfaceCollection collectVisibleSurfaces(ProMdl model);

// Visit callbacks; the app data of each is the SurfaceCollection.
// A surface is left out when its feature is not active, it is inactive, or it belongs to a datum
// quilt feature.
ProError filterVisibleSurface(ProSurface surface, void* collection);
ProError collectSurface(ProSurface surface, ProError status, void* collection);
// A quilt is left out for the same reasons, and when it or its feature is hidden or either one's
// layer status is 0.
ProError filterVisibleQuilt(ProQuilt quilt, void* collection);
// Collects the quilt's surfaces that pass filterVisibleSurface.
ProError collectQuiltSurfaces(ProQuilt quilt, ProError status, void* collection);
