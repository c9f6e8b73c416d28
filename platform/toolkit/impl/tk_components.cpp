// Component features of assemblies, the models they place and component paths.
#include <algorithm>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_paths.h"
#include "platform/toolkit/pro_components.h"

namespace tk {

// Null both when the model has no feature of this id and when the feature is of another type, so
// callers need no type check of their own.
const Feature* componentFeature(const Model& model, int id) {
  const Feature* feature = findFeature(model, id);
  return feature && feature->type == PROTK_FEAT_COMPONENT ? feature : nullptr;
}

// Walks down from owner, looking up each id in the model reached so far. With ids {5, 9}, 5 is
// searched in owner and 9 in the model that 5 places. Length 0 gives owner itself. The caller must
// have checked owner, which is dereferenced here as it is.
ProMdl modelAtPath(ProMdl owner, const int* ids, int length) {
  if (length < 0 || length > PROTK_PATH_IDS || (length > 0 && !ids)) return nullptr;
  ProMdl level = owner;
  for (int i = 0; i < length; ++i) {
    const Feature* feature = componentFeature(*level, ids[i]);
    // The placed model must still be held by the session, because the next round dereferences it.
    if (!feature || !feature->component || !session().holds(feature->component)) return nullptr;
    level = feature->component;
  }
  return level;
}

}  // namespace tk

ProError ProSolidFeatVisit(ProMdl model, ProVisitFeatureAction action, ProVisitFeatureFilter filter,
                           void* data) {
  TK_ENTER();
  if (!action || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // By index: an action may visit other models (or this one) before the loop goes on.
  for (size_t i = 0; i < model->features.size(); ++i) {
    ProFeature feature{PROTK_ITEM_FEATURE, model->features[i].id, model};
    // A filter result other than PROTK_OK skips this feature only, whereas such a result from the
    // action ends the visit and becomes the return value.
    if (filter && filter(&feature, data) != PROTK_OK) continue;
    ProError status = action(&feature, PROTK_OK, data);
    if (status != PROTK_OK) return status;
  }
  return PROTK_OK;
}

ProError ProAsmcompMdlGet(ProFeature* component, ProMdl* model) {
  TK_ENTER();
  if (!component || !model || component->type != PROTK_ITEM_FEATURE ||
      !tk::knownModel(component->owner, __func__)) {
    return PROTK_BAD_INPUTS;
  }
  const tk::Feature* feature = tk::componentFeature(*component->owner, component->id);
  if (!feature || !feature->component) return PROTK_NOT_FOUND;
  if (!tk::knownModel(feature->component, __func__)) return PROTK_BAD_INPUTS;
  *model = feature->component;
  return PROTK_OK;
}

ProError ProAsmcomppathInit(ProMdl owner, const int* ids, int length, ProAsmcomppath* path) {
  TK_ENTER();
  if (!path || !tk::knownModel(owner, __func__)) return PROTK_BAD_INPUTS;
  if (!tk::modelAtPath(owner, ids, length)) return PROTK_BAD_INPUTS;
  // Built in a local, so the caller's path stays untouched when a check above fails.
  ProAsmcomppath made{};
  made.owner = owner;
  made.table_num = length;
  if (length > 0) std::copy(ids, ids + length, made.comp_id_table);
  *path = made;
  return PROTK_OK;
}
