// Layers: which layers hold an item, the item's layer status and each layer's display status.
#pragma once

#include "platform/toolkit/pro_types.h"

// An item as the layers know it: its item type (PROTK_ITEM_FEATURE, PROTK_ITEM_QUILT, ...), its
// id and its model.
typedef ProModelitem ProLayerItem;
// A layer of a model: type PROTK_ITEM_LAYER, the layer's id, its model.
typedef ProModelitem ProLayer;

constexpr int PROTK_ITEM_LAYER = 41;

ProError ProLayerItemInit(int type, int id, ProMdl owner, ProLayerItem* item);
// What the host reports for the item on its layers. path must be null: items are looked up in
// their own model. PROTK_NOT_FOUND for an item the model does not have.
ProError ProLayeritemStatusGet(const ProLayerItem* item, const ProAsmcomppath* path, int* status);
constexpr int PROTK_LAYER_ITEM_HIDDEN = 0;  // hidden by its layers
constexpr int PROTK_LAYER_ITEM_SHOWN = 1;
// The layers of the item's model that hold it, as a toolkit array of ProLayer that the caller
// frees with ProArrayFree. path must be null. PROTK_NOT_FOUND, with no array, when no layer
// holds the item.
ProError ProLayeritemLayersGet(const ProAsmcomppath* path, const ProLayerItem* item,
                               ProLayer** layers);
// The layer's display status as the model records it.
ProError ProLayerDisplaystatusGet(const ProLayer* layer, int* status);
constexpr int PROTK_LAYER_DISPLAYED = 1;
constexpr int PROTK_LAYER_ISOLATED = -1;  // shown while the others are not
