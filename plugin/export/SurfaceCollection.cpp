/*
 * Gathers a model's exportable surfaces in two host visits, first over its surfaces and then over
 * its quilts. One SurfaceCollection travels through the callbacks as app data: the filters read
 * its owner and the surface action fills it. The quilt action starts a nested visit with the same
 * surface filter and action, so both routes end in the same list.
 */
#include "plugin/export/SurfaceCollection.h"

namespace {

// A query that fails leaves the value that keeps the item (an active feature, an item shown by its
// layers): a query the host cannot answer is no reason to drop geometry.

// The feature's status and type and the item's inactive flag; true when all three pass.
bool featureAndItemActive(ProGeomitem* item, ProFeature* feature) {
  int status = PROTK_FEAT_ACTIVE;
  int type = 0;
  int inactive = 0;
  ProFeatureStatusGet(feature, &status);
  ProFeatureTypeGet(feature, &type);
  ProGeomitemIsInactive(item, &inactive);
  return status == PROTK_FEAT_ACTIVE && inactive == 0 && type != PROTK_FEAT_DATUM_QUILT;
}

// The item is named by type, id and owner together, so a quilt and a feature with equal ids stay
// apart.
int layerStatusOf(int itemType, int id, ProMdl owner) {
  ProLayerItem layerItem{};
  int status = PROTK_LAYER_ITEM_SHOWN;
  ProLayerItemInit(itemType, id, owner, &layerItem);
  ProLayeritemStatusGet(&layerItem, nullptr, &status);
  return status;
}

}  // namespace

SurfaceCollection collectVisibleSurfaces(ProMdl model) {
  SurfaceCollection collection;
  // Needed before the visits, since the filters build their geometry items from it.
  collection.owner = model;
  ProSolidSurfaceVisit(model, collectSurface, filterVisibleSurface, &collection);
  ProSolidQuiltVisit(model, collectQuiltSurfaces, filterVisibleQuilt, &collection);
  return collection;
}

ProError filterVisibleSurface(ProSurface surface, void* data) {
  auto* collection = static_cast<SurfaceCollection*>(data);
  ProGeomitem item{};
  ProFeature feature{};
  ProSurfaceToGeomitem(collection->owner, surface, &item);
  ProGeomitemFeatureGet(&item, &feature);
  return featureAndItemActive(&item, &feature) ? PROTK_OK : PROTK_SKIP;
}

ProError collectSurface(ProSurface surface, ProError, void* data) {
  auto* collection = static_cast<SurfaceCollection*>(data);
  int id = 0;
  collection->surfaces.push_back(surface);
  ProSurfaceIdGet(surface, &id);
  // The set takes a repeated id once while the vector keeps both entries, so their sizes can
  // differ.
  collection->surfaceIds.insert(id);
  return PROTK_OK;
}

ProError filterVisibleQuilt(ProQuilt quilt, void* data) {
  auto* collection = static_cast<SurfaceCollection*>(data);
  ProGeomitem item{};
  ProFeature feature{};
  ProQuiltToGeomitem(collection->owner, quilt, &item);
  ProGeomitemFeatureGet(&item, &feature);
  const bool active = featureAndItemActive(&item, &feature);
  int quiltHidden = 0;
  int featureHidden = 0;
  int quiltId = 0;
  ProModelitemIsHidden(&item, &quiltHidden);
  ProModelitemIsHidden(&feature, &featureHidden);
  ProQuiltIdGet(quilt, &quiltId);
  // A hidden layer status on the quilt or its feature settles the matter; any other status leaves
  // it to the last test.
  if (layerStatusOf(PROTK_ITEM_QUILT, quiltId, collection->owner) == PROTK_LAYER_ITEM_HIDDEN)
    return PROTK_SKIP;
  if (layerStatusOf(PROTK_ITEM_FEATURE, feature.id, collection->owner) == PROTK_LAYER_ITEM_HIDDEN)
    return PROTK_SKIP;
  return active && quiltHidden == 0 && featureHidden == 0 ? PROTK_OK : PROTK_SKIP;
}

ProError collectQuiltSurfaces(ProQuilt quilt, ProError, void* data) {
  // A quilt that passed its own filter can still add fewer surfaces than it has, as each is tested
  // against its own feature.
  ProQuiltSurfaceVisit(quilt, collectSurface, filterVisibleSurface, data);
  return PROTK_OK;
}
