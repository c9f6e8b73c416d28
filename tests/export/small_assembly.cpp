/*
 * Builds in-memory toolkit models for export tests and walks one of them into a scene file.
 * Single-triangle parts are registered with the session first, then placed by handle in a wrist
 * subassembly and a top assembly, which becomes the current model. A separate step resolves the
 * top's representation and writes its tree to the state's scene target.
 */
#include "tests/export/small_assembly.h"

#include "plugin/export/ModelWalk.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "tests/export/export_fixture.h"

tk::Surface triangleSurface(int surfaceId, int featureId, std::optional<tk::Appearance> colour) {
  tk::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  mesh.params = {{0, 0}, {1, 0}, {0, 1}};
  mesh.facets = {{0, 1, 2}};
  tk::Surface surface;
  surface.id = surfaceId;
  surface.featureId = featureId;
  surface.appearance = colour;
  surface.mesh = mesh;
  return surface;
}

void addOwnSurface(tk::Model& model, int featureId, int surfaceId,
                   std::optional<tk::Appearance> colour) {
  // The feature carries the same id as the surface's featureId, which ties the two together.
  tk::Feature feature;
  feature.id = featureId;
  model.features.push_back(feature);
  model.surfaces.push_back(triangleSurface(surfaceId, featureId, colour));
}

tk::Model trianglePart(const std::wstring& name, std::optional<tk::Appearance> colour) {
  tk::Model part = partModel(name);
  addOwnSurface(part, 1, 1, colour);
  return part;
}

// The optional change runs on each of the five models just before it is registered, parts first
// and the top last, so it can tell them apart by name.
ProMdl openSmallAssembly(const std::function<void(tk::Model&)>& change) {
  auto add = [&change](tk::Model model) {
    if (change) change(model);
    return tk::session().addModel(std::move(model));
  };
  const tk::Appearance red{1, 1, 0, 0}, green{1, 0, 0.6, 0}, blue{1, 0, 0, 1};
  ProMdl gripper = add(trianglePart(L"GRIPPER", red));
  tk::Model basePart = trianglePart(L"BASE");
  // The green sits on the part and its surface has none, unlike the other two parts.
  basePart.appearance = green;
  ProMdl base = add(basePart);
  ProMdl link = add(trianglePart(L"LINK", blue));

  tk::Model wrist =
      assemblyModel(L"WRIST_ASSY", {componentFeature(21, gripper, translationMatrix(10, 0, 0))});
  addOwnSurface(wrist, 1, 1);
  ProMdl wristHeld = add(wrist);

  // A quarter turn about z, then a shift: (1, 0, 0) lands at (20, 1, 0).
  tk::Matrix turned = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 20, 0, 0, 1};
  tk::Model top =
      assemblyModel(L"ARM_ASSY", {componentFeature(11, wristHeld, translationMatrix(0, 0, 50)),
                                  componentFeature(12, base), componentFeature(13, link, turned),
                                  componentFeature(14, link, translationMatrix(-20, 0, 0))});
  addOwnSurface(top, 1, 1);
  top.views = {{L"FRONT", {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}}};
  tk::SimprepItem spareHidden;
  // Path 14 is the second placement of LINK; 13 shares its handle but is not listed.
  spareHidden.path = {14};
  spareHidden.actionType = 3;
  tk::Simprep rep;
  rep.id = 5;
  rep.name = L"NO_SPARE";
  rep.defaultRule = 2;
  rep.items = {spareHidden};
  top.simpreps = {rep};
  ProMdl held = add(top);
  tk::session().setCurrentModel(held);
  return held;
}

bool writeSmallAssemblyTree(PluginState& state, ProMdl top) {
  ComponentPathMap<ProSimprepAction> actions;
  TraversalContext root;
  // The context points at this local map, which must outlive the walk below.
  root.simprepActions = &actions;
  // Returning here leaves the target without an opened group.
  if (!resolveSimprep(top, root)) return false;
  state.sceneTarget.begin_group("ARM_ASSY");
  exportModelTree(state, top, PROTK_MODE_ASSEMBLY, root, "ARM_ASSY");
  state.sceneTarget.end_group();
  return true;
}
