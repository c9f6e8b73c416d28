// Features of a model and the flags of its surfaces, quilts and features.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/pro_features.h"

namespace {

// The feature record an item names; a fault when the item is not a feature.
const tk::Feature* featureOf(const ProFeature* feature, const char* function) {
  // Reads the item without a check of its own, so callers run knownItem first.
  if (feature->type != PROTK_ITEM_FEATURE) {
    tk::session().reportFault(std::string(function) + " of an item that is not a feature");
    return nullptr;
  }
  // An id the model lacks gives null without a fault, unlike the wrong item type above.
  return tk::findFeature(*feature->owner, feature->id);
}

}  // namespace

ProError ProGeomitemFeatureGet(const ProGeomitem* item, ProFeature* feature) {
  TK_ENTER();
  // The output is tested first, so a null one reports nothing, and knownItem has to pass before
  // the owner is followed.
  if (!feature || !tk::knownItem(item, __func__)) return PROTK_BAD_INPUTS;
  const tk::Model& model = *item->owner;
  int featureId = 0;
  if (item->type == PROTK_ITEM_SURFACE) {
    const tk::Surface* surface = tk::findSurface(model, item->id);
    if (!surface) return PROTK_NOT_FOUND;
    featureId = surface->featureId;
  } else if (item->type == PROTK_ITEM_QUILT) {
    const tk::Quilt* quilt = tk::findQuilt(model, item->id);
    if (!quilt) return PROTK_NOT_FOUND;
    featureId = quilt->featureId;
  } else {
    // Only surfaces and quilts lead to a feature here; a feature item itself is refused too.
    return PROTK_BAD_INPUTS;
  }
  // The id on a surface or quilt may name a feature the model has no record of. The result is then
  // left unwritten instead of naming a feature that later calls could not find.
  if (!tk::findFeature(model, featureId)) return PROTK_NOT_FOUND;
  *feature = ProFeature{PROTK_ITEM_FEATURE, featureId, item->owner};
  return PROTK_OK;
}

ProError ProFeatureStatusGet(const ProFeature* feature, int* status) {
  TK_ENTER();
  if (!status || !tk::knownItem(feature, __func__)) return PROTK_BAD_INPUTS;
  const tk::Feature* found = featureOf(feature, __func__);
  // Covers both an item of another type and an unknown id; only the first has reported a fault.
  if (!found) return PROTK_NOT_FOUND;
  *status = found->status;
  return PROTK_OK;
}

ProError ProFeatureTypeGet(const ProFeature* feature, int* type) {
  TK_ENTER();
  if (!type || !tk::knownItem(feature, __func__)) return PROTK_BAD_INPUTS;
  const tk::Feature* found = featureOf(feature, __func__);
  // As for the status, the output stays unwritten when there is no such feature.
  if (!found) return PROTK_NOT_FOUND;
  *type = found->type;
  return PROTK_OK;
}

ProError ProGeomitemIsInactive(const ProGeomitem* item, int* inactive) {
  TK_ENTER();
  if (!inactive || !tk::knownItem(item, __func__)) return PROTK_BAD_INPUTS;
  if (item->type == PROTK_ITEM_SURFACE) {
    const tk::Surface* surface = tk::findSurface(*item->owner, item->id);
    if (!surface) return PROTK_NOT_FOUND;
    *inactive = surface->inactive ? 1 : 0;
    return PROTK_OK;
  }
  if (item->type == PROTK_ITEM_QUILT) {
    // No inactive flag is read for a quilt: the lookup only tells a known id, answered with 0,
    // from an unknown one.
    if (!tk::findQuilt(*item->owner, item->id)) return PROTK_NOT_FOUND;
    *inactive = 0;
    return PROTK_OK;
  }
  // Features end here, although ProModelitemIsHidden accepts them.
  return PROTK_BAD_INPUTS;
}

ProError ProModelitemIsHidden(const ProModelitem* item, int* hidden) {
  TK_ENTER();
  if (!hidden || !tk::knownItem(item, __func__)) return PROTK_BAD_INPUTS;
  const tk::Model& model = *item->owner;
  switch (item->type) {
    case PROTK_ITEM_FEATURE:
      if (const tk::Feature* feature = tk::findFeature(model, item->id)) {
        *hidden = feature->hidden ? 1 : 0;
        return PROTK_OK;
      }
      return PROTK_NOT_FOUND;
    case PROTK_ITEM_QUILT:
      if (const tk::Quilt* quilt = tk::findQuilt(model, item->id)) {
        *hidden = quilt->hidden ? 1 : 0;
        return PROTK_OK;
      }
      return PROTK_NOT_FOUND;
    case PROTK_ITEM_SURFACE:
      // A surface that exists is answered with 0 even when a quilt that lists it is hidden; the
      // quilt has to be asked for itself.
      if (!tk::findSurface(model, item->id)) return PROTK_NOT_FOUND;
      *hidden = 0;
      return PROTK_OK;
    default:
      return PROTK_BAD_INPUTS;
  }
}
