/*
 * Decides for each feature whether the assembly walk enters it: type and model are tested first,
 * then the feature's status, its layer item's status and the display of its layers must all agree.
 */
#include "plugin/export/ComponentFilter.h"

#include "plugin/export/TraversalContext.h"

namespace {

// Every layer that holds the item is displayed (1) or isolated (-1). Each layer is asked, also
// after one has failed.
bool everyLayerDisplayed(const ProLayerItem& item) {
  ProLayer* layers = nullptr;
  ProLayeritemLayersGet(nullptr, &item, &layers);
  int count = 0;
  if (layers) ProArraySizeGet(layers, &count);
  // An item on no layer never enters the loop and counts as displayed.
  bool displayed = true;
  for (int i = 0; i < count; ++i) {
    ProLayer layer = layers[i];
    int status = 0;
    ProLayerDisplaystatusGet(&layer, &status);
    if (status != 1 && status != -1) displayed = false;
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

  // If the host writes no status, -1 skips the component, while itemStatus starts at 1 and lets it
  // pass.
  int featureStatus = -1;
  ProFeatureStatusGet(component, &featureStatus);
  ProLayerItem item{};
  ProLayerItemInit(PROTK_ITEM_FEATURE, component->id, context->model, &item);
  int itemStatus = 1;
  ProLayeritemStatusGet(&item, nullptr, &itemStatus);
  const bool displayed = everyLayerDisplayed(item);

  return featureStatus == 0 && itemStatus == 1 && displayed ? PROTK_OK : PROTK_SKIP;
}
