/*
 * Settles which simplified representation governs the export and records the outcome in the root
 * context as a default rule, a visibility flag and a map of actions. The host's visits call the
 * two callbacks, which reach their targets through pairs of pointers on resolveSimprep's stack.
 */
#include "plugin/export/SimplifiedRepresentation.h"

namespace {

constexpr int kMasterRepresentationId = -1;

// Without a representation, or without its data, every component is shown.
void showEverything(TraversalContext& root) {
  root.simprepDefaultRule = PROTK_SIMPREP_RULE_INCLUDE;
  root.visible = true;
}

}  // namespace

ProError collectSimprep(ProSimprep* simprep, ProError /*status*/, void* appData) {
  auto* tally = static_cast<SimprepTally*>(appData);
  // Tested before the count grows, so of three representations the first is copied and the count
  // ends at 3.
  if (*tally->second == 0) *tally->first = *simprep;
  ++*tally->second;
  return PROTK_OK;
}

ProError storeSimprepAction(ProSimprepdataitem* item, ProError /*status*/, void* appData) {
  auto* sink = static_cast<SimprepActionSink*>(appData);
  if (item->path.table_num == -1) return PROTK_OK;
  ProAsmcomppath path{};
  if (ProAsmcomppathInit(sink->second, item->path.comp_id_table, item->path.table_num, &path) !=
      PROTK_OK) {
    return PROTK_OK;
  }
  // A later item with the same path replaces the earlier action.
  sink->first->insert_or_assign(path, item->action);
  return PROTK_OK;
}

bool resolveSimprep(ProMdl topModel, TraversalContext& root) {
  ProSimprep simprep{};
  int32_t count = 0;
  SimprepTally tally{&simprep, &count};
  ProSolidSimprepVisit(topModel, nullptr, collectSimprep, &tally);
  if (count == 0) {
    showEverything(root);
    return true;
  }
  // With one representation there is nothing to ask; a failed pick keeps the first one.
  if (count > 1 && ProSimprepSelect(topModel, &simprep) == PROTK_CANCELLED) return false;

  // Set before the data is fetched, so that showEverything can still override it when there is
  // none.
  root.visible = simprep.id == kMasterRepresentationId;
  ProSimprepdata* data = nullptr;
  if (ProSimprepdataGet(&simprep, &data) != PROTK_OK || !data) {
    showEverything(root);
    return true;
  }
  root.simprepDefaultRule = data->defaultRule;
  // Without a map the default rule alone is taken over.
  if (root.simprepActions) {
    SimprepActionSink sink{root.simprepActions, topModel};
    ProSimprepdataitemVisit(data, nullptr, storeSimprepAction, &sink);
  }
  ProSimprepdataFree(&data);
  return true;
}
