// Layers of a model. A layer holds items by type and id; an item's layer status is recorded on
// the item itself (features and quilts).
#include <algorithm>
#include <vector>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/pro_layers.h"

namespace {

// Type and id must both match, as a feature 5 and a quilt 5 are different items.
bool holdsItem(const tk::Layer& layer, const ProLayerItem& item) {
  return std::any_of(layer.items.begin(), layer.items.end(), [&](const tk::LayerItem& held) {
    return held.type == item.type && held.id == item.id;
  });
}

// Layer items are looked up in their own model only.
bool pathRefused(const ProAsmcomppath* path, const char* function) {
  // Null means the item's own model and is the one value accepted.
  if (!path) return false;
  tk::session().reportFault(std::string(function) + " with a component path");
  return true;
}

}  // namespace

ProError ProLayerItemInit(int type, int id, ProMdl owner, ProLayerItem* item) {
  TK_ENTER();
  // Only the owner is checked. A type or id the model does not have shows up later, as
  // PROTK_NOT_FOUND from the lookups.
  if (!item || !tk::knownModel(owner, __func__)) return PROTK_BAD_INPUTS;
  *item = ProLayerItem{type, id, owner};
  return PROTK_OK;
}

ProError ProLayeritemStatusGet(const ProLayerItem* item, const ProAsmcomppath* path, int* status) {
  TK_ENTER();
  // The path comes last, so its fault is reported only when the other arguments are good.
  if (!status || !tk::knownItem(item, __func__) || pathRefused(path, __func__))
    return PROTK_BAD_INPUTS;
  const tk::Model& model = *item->owner;
  if (item->type == PROTK_ITEM_FEATURE) {
    if (const tk::Feature* feature = tk::findFeature(model, item->id)) {
      *status = feature->layerStatus;
      return PROTK_OK;
    }
  } else if (item->type == PROTK_ITEM_QUILT) {
    if (const tk::Quilt* quilt = tk::findQuilt(model, item->id)) {
      *status = quilt->layerStatus;
      return PROTK_OK;
    }
  }
  // Reached by items of any other type as well as by unknown ids, so the two cases look alike to
  // the caller.
  return PROTK_NOT_FOUND;
}

ProError ProLayeritemLayersGet(const ProAsmcomppath* path, const ProLayerItem* item,
                               ProLayer** layers) {
  TK_ENTER();
  if (!layers || !tk::knownItem(item, __func__) || pathRefused(path, __func__))
    return PROTK_BAD_INPUTS;
  // The ids are gathered before allocating: the array needs its size up front, and an item on no
  // layer costs no allocation.
  std::vector<int> holding;
  for (const tk::Layer& layer : item->owner->layers)
    if (holdsItem(layer, *item)) holding.push_back(layer.id);
  if (holding.empty()) return PROTK_NOT_FOUND;
  // The array belongs to the caller and counts as outstanding until it is freed. An item on layers
  // 3 and 8 gets two entries, in the order of the model's layers.
  auto* made = static_cast<ProLayer*>(tk::newArray(static_cast<int>(holding.size()),
                                                   sizeof(ProLayer), tk::Owner::Caller, __func__));
  // The output is written only on success, so the caller's pointer is unchanged here.
  if (!made) return PROTK_FAILED;
  for (size_t i = 0; i < holding.size(); ++i)
    made[i] = ProLayer{PROTK_ITEM_LAYER, holding[i], item->owner};
  *layers = made;
  return PROTK_OK;
}

ProError ProLayerDisplaystatusGet(const ProLayer* layer, int* status) {
  TK_ENTER();
  if (!status || !tk::knownItem(layer, __func__)) return PROTK_BAD_INPUTS;
  // The type can be read only after knownItem has accepted the pointer. A layer id on an item of
  // another type must not reach the layer lookup.
  if (layer->type != PROTK_ITEM_LAYER) return PROTK_BAD_INPUTS;
  const tk::Layer* found = tk::findLayer(*layer->owner, layer->id);
  if (!found) return PROTK_NOT_FOUND;
  *status = found->displayStatus;
  return PROTK_OK;
}
