/*
 * Prepares the root context, then lets the host visit an assembly's features with that context as
 * the callbacks' data, and finally writes the top model's own surfaces.
 */
#include "plugin/export/ModelTree.h"

#include "plugin/core/PluginState.h"
#include "plugin/export/ComponentFilter.h"
#include "plugin/export/ComponentVisit.h"
#include "plugin/export/PartGeometry.h"

namespace {

// The host's part modes 1 and 2 and its assembly mode write the model's own surfaces.
bool writesOwnSurfaces(int32_t mode) {
  return mode == 1 || mode == 2 || mode == PROTK_MODE_ASSEMBLY;
}

}  // namespace

void exportModelTree(PluginState& state, ProMdl topModel, int32_t mode, TraversalContext& root,
                     std::string name) {
  state.exportCameras(topModel);

  root.model = topModel;
  // The top model is its own frame of reference, so first-level components need no enclosing
  // transform undone.
  root.inverseGroupTransform = kIdentityTransform;
  root.componentVersions = &state.componentVersions;
  root.componentPath = ProAsmcomppath{topModel, {}, 0};  // what the host gives, should it fail
  ProAsmcomppathInit(topModel, nullptr, 0, &root.componentPath);

  if (mode == PROTK_MODE_ASSEMBLY)
    ProSolidFeatVisit(topModel, visitComponent, filterVisibleComponent, &root);

  if (writesOwnSurfaces(mode)) {
    SurfaceProps appearance;
    // The record is left uninitialised, so its address is passed on only when the host reports it
    // filled.
    const bool hasAppearance =
        prodb_get_surface_props(topModel, PROTK_ITEM_PART_APPEARANCE, -1, 0, &appearance) == 1;
    // The root path serves as both component and placement path, with an identity transform.
    exportPartGeometry(&state, topModel, root.componentPath, root.componentPath,
                       hasAppearance ? &appearance : nullptr, std::move(name),
                       kIdentityTransform.data(), true);
  }
}
