#include "plugin/export/ModelWalk.h"

#include <algorithm>
#include <string>

#include "plugin/core/PluginState.h"
#include "plugin/export/Cameras.h"
#include "plugin/export/Materials.h"
#include "plugin/export/MechanismAnimation.h"
#include "plugin/export/NarrowNames.h"
#include "plugin/export/PartGeometry.h"

// ---- Model walk ----

namespace {

// The host's other part mode, beside PROTK_MODE_PART.
constexpr int32_t kSecondPartMode = 2;

// The host's two part modes and its assembly mode write the model's own surfaces.
bool writesOwnSurfaces(int32_t mode) {
  return mode == PROTK_MODE_PART || mode == kSecondPartMode || mode == PROTK_MODE_ASSEMBLY;
}

}  // namespace

void exportModelTree(PluginState& state, ProMdl topModel, int32_t mode, TraversalContext& root,
                     std::string name) {
  state.exportCameras(topModel);

  root.model = topModel;
  root.inverseGroupTransform = kIdentityTransform;
  root.componentVersions = &state.componentVersions;
  root.componentPath = ProAsmcomppath{topModel, {}, 0};  // what the host gives, should it fail
  ProAsmcomppathInit(topModel, nullptr, 0, &root.componentPath);

  if (mode == PROTK_MODE_ASSEMBLY)
    ProSolidFeatVisit(topModel, visitComponent, filterVisibleComponent, &root);

  if (writesOwnSurfaces(mode)) {
    SurfaceProps appearance;
    exportPartGeometry(state, topModel, root.componentPath, root.componentPath,
                       readModelAppearance(topModel, appearance), std::move(name),
                       kIdentityTransform.data(), true);
  }
}

// ---- Component filter ----

namespace {

// Every layer that holds the item is displayed or isolated. Each layer is asked, also after one
// has failed.
bool everyLayerDisplayed(const ProLayerItem& item) {
  ProLayer* layers = nullptr;
  ProLayeritemLayersGet(nullptr, &item, &layers);
  int count = 0;
  if (layers) ProArraySizeGet(layers, &count);
  bool displayed = true;
  for (int i = 0; i < count; ++i) {
    ProLayer layer = layers[i];
    int status = 0;
    ProLayerDisplaystatusGet(&layer, &status);
    if (status != PROTK_LAYER_DISPLAYED && status != PROTK_LAYER_ISOLATED) displayed = false;
  }
  if (layers) ProArrayFree(&layers);
  return displayed;
}

}  // namespace

ProError filterVisibleComponent(ProFeature* component, void* appData) {
  const auto* context = static_cast<const TraversalContext*>(appData);

  int type = 0;
  ProFeatureTypeGet(component, &type);
  if (type != PROTK_FEAT_COMPONENT) return PROTK_SKIP;
  ProMdl model = nullptr;
  if (ProAsmcompMdlGet(component, &model) != PROTK_OK) return PROTK_SKIP;

  // A status the host does not give skips the component, a layer item status it does not give
  // keeps it.
  int featureStatus = -1;
  ProFeatureStatusGet(component, &featureStatus);
  ProLayerItem item{};
  ProLayerItemInit(PROTK_ITEM_FEATURE, component->id, context->model, &item);
  int itemStatus = PROTK_LAYER_ITEM_SHOWN;
  ProLayeritemStatusGet(&item, nullptr, &itemStatus);
  const bool displayed = everyLayerDisplayed(item);

  const bool shown = featureStatus == PROTK_FEAT_ACTIVE && itemStatus == PROTK_LAYER_ITEM_SHOWN;
  return shown && displayed ? PROTK_OK : PROTK_SKIP;
}

// ---- Component visit ----

namespace {

constexpr uint32_t kSubassemblyGroupFlags = 32768;

bool samePath(const ProAsmcomppath& a, const ProAsmcomppath& b) {
  return a.table_num == b.table_num &&
         std::equal(a.comp_id_table, a.comp_id_table + a.table_num, b.comp_id_table);
}

// The model's stamp is compared with the one stored at the component's last transfer and then
// stored in its place. A stamp that cannot be read counts as a change and drops the stored one,
// so that a later run does not compare with a stamp older than what it sent.
bool modelChanged(ComponentPathMap<ProVerstamp>& versions, const ProAsmcomppath& path,
                  ProMdl model) {
  ProVerstamp stamp = nullptr;
  if (ProMdlVerstampGet(model, &stamp) != PROTK_OK) {
    versions.erase(path);
    return true;
  }
  auto stored = versions.find(path);
  const bool changed = stored == versions.end() || ProVerstampEqual(stored->second, stamp) != 1;
  versions.insert_or_assign(path, stamp);
  return changed;
}

// The component, or one above it, was picked by the user for a manual update.
bool componentSelected(const PluginState& state, const TraversalContext& context,
                       const ProAsmcomppath& path) {
  if (context.selected) return true;
  if (!state.isUpdateInProgress() || !state.isManualSelection()) return false;
  ProSelection* picks = state.getManualSelection();
  const int32_t count = picks ? state.getManualSelectionCount() : 0;
  bool selected = false;
  for (int32_t i = 0; i < count; ++i) {
    ProAsmcomppath picked{};
    picked.table_num = -1;
    ProSelectionAsmcomppathGet(picks[i], &picked);
    if (samePath(picked, path)) selected = true;
  }
  return selected;
}

// Shown under the chosen representation: under the including default rule every component starts
// shown, otherwise as its enclosing level; the component's own action applies on top.
bool componentVisible(const TraversalContext& context, const ProAsmcomppath& path) {
  bool visible = context.simprepDefaultRule == PROTK_SIMPREP_RULE_INCLUDE || context.visible;
  if (!context.simprepActions) return visible;
  auto action = context.simprepActions->find(path);
  if (action == context.simprepActions->end()) return visible;
  switch (action->second.type) {
    case PROTK_SIMPREP_REVERSE:
      return !visible;
    case PROTK_SIMPREP_EXCLUDE:
      return false;
    default:
      return true;
  }
}

}  // namespace

ProError visitComponent(ProFeature* component, ProError /*status*/, void* appData) {
  const auto& context = *static_cast<const TraversalContext*>(appData);
  // A component path holds 25 ids: anything deeper is left out with its subtree.
  if (context.componentPath.table_num < 0 || context.componentPath.table_num >= PROTK_PATH_IDS)
    return PROTK_OK;

  PluginState& state = *PluginState::instance();
  ProMdl model = nullptr;
  ProAsmcompMdlGet(component, &model);
  char name[PROTK_NAME_SIZE] = {};
  narrowModelName(model, name);

  int ids[PROTK_PATH_IDS] = {};
  const int length = context.componentPath.table_num + 1;
  std::copy(context.componentPath.comp_id_table, context.componentPath.comp_id_table + length - 1,
            ids);
  ids[length - 1] = component->id;
  ProAsmcomppath componentPath{};
  ProAsmcomppathInit(context.componentPath.owner, ids, length, &componentPath);
  ProAsmcomppath placementPath{};
  ProAsmcomppathInit(context.model, &component->id, 1, &placementPath);

  const Transform inTopModel = componentTransform(componentPath);
  Transform placement;
  multiplyTransforms(inTopModel.data(), placement.data(), context.inverseGroupTransform.data());

  SurfaceProps appearance;
  const SurfaceProps* modelAppearance = readModelAppearance(model, appearance);

  const bool changed = modelChanged(*context.componentVersions, componentPath, model);
  const bool selected = componentSelected(state, context, componentPath);
  const bool visible = componentVisible(context, componentPath);
  const bool writeGeometry = (!state.isUpdateInProgress() || changed || selected) && visible;

  int type = 0;
  ProMdlTypeGet(model, &type);
  if (type == PROTK_MDL_ASSEMBLY) {
    state.sceneTarget.begin_group(name);
    state.sceneTarget.get_api()->set_flags(kSubassemblyGroupFlags);

    TraversalContext child;
    ProAsmcomppathInit(componentPath.owner, componentPath.comp_id_table, componentPath.table_num,
                       &child.componentPath);
    child.model = model;
    child.componentVersions = context.componentVersions;
    child.visible = visible;
    child.selected = selected;
    child.simprepDefaultRule = context.simprepDefaultRule;
    child.simprepActions = context.simprepActions;
    // A transform that cannot be inverted leaves the identity.
    invertTransform(inTopModel.data(), child.inverseGroupTransform.data());
    ProSolidFeatVisit(model, visitComponent, filterVisibleComponent, &child);

    writeComponentAnimation(state, componentPath, placementPath, name);
    state.sceneTarget.get_api()->transform(placement.data(), false);
    state.sceneTarget.end_group();
    exportPartGeometry(state, model, componentPath, placementPath, modelAppearance, name,
                       placement.data(), writeGeometry);
  } else if (type == PROTK_MDL_PART) {
    exportPartGeometry(state, model, componentPath, placementPath, modelAppearance, name,
                       placement.data(), writeGeometry);
  }
  return PROTK_OK;
}
