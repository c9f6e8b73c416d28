// Simplified representations: the visit of a model's representations, the user's choice among
// them, and their data with its items.
#include <algorithm>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_simprep.h"

namespace {

// ProSimprepdataitemVisit and ProSimprepdataFree accept a record only under this kind.
const char* const kSimprepDataKind = "simplified representation data";

// The first representation with the id, or null.
const tk::Simprep* findSimprep(const tk::Model& model, int id) {
  auto found = std::find_if(model.simpreps.begin(), model.simpreps.end(),
                            [&](const tk::Simprep& simprep) { return simprep.id == id; });
  return found == model.simpreps.end() ? nullptr : &*found;
}

ProSimprep recordOf(ProMdl model, const tk::Simprep& simprep) {
  return ProSimprep{PROTK_ITEM_SIMPREP, simprep.id, model};
}

// A table_num of -1 marks an item without a path, while an empty path gives 0, and the path 5, 9
// gives 2.
ProSimprepdataitem itemOf(const tk::SimprepItem& item) {
  ProSimprepdataitem made{};
  made.action.type = item.actionType;
  made.path.table_num = -1;
  if (!item.hasPath) return made;
  // Tested before the copy, which would otherwise run past the table. The item is then returned as
  // one without a path.
  if (item.path.size() > size_t(PROTK_PATH_IDS)) {
    tk::session().reportFault("ProSimprepdataGet: an item path longer than a component path");
    return made;
  }
  std::copy(item.path.begin(), item.path.end(), made.path.comp_id_table);
  made.path.table_num = static_cast<int>(item.path.size());
  return made;
}

}  // namespace

ProError ProSolidSimprepVisit(ProMdl model, ProVisitSimprepFilter filter,
                              ProVisitSimprepAction action, void* data) {
  TK_ENTER();
  if (!action || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // The size is read anew on each pass, so the loop stays in range if a callback changes the list.
  for (size_t i = 0; i < model->simpreps.size(); ++i) {
    ProSimprep simprep = recordOf(model, model->simpreps[i]);
    // A filter answer other than PROTK_OK skips this representation; the same answer from the
    // action ends the visit and becomes its result.
    if (filter && filter(&simprep, data) != PROTK_OK) continue;
    ProError status = action(&simprep, PROTK_OK, data);
    if (status != PROTK_OK) return status;
  }
  return PROTK_OK;
}

// Uses up one scripted choice per call with valid arguments. No choice left counts as cancelled,
// and the output is written only on success.
ProError ProSimprepSelect(ProMdl model, ProSimprep* simprep) {
  TK_ENTER();
  if (!simprep || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  std::optional<tk::SimprepAnswer> answer = tk::session().takeSimprepAnswer();
  if (!answer) return PROTK_CANCELLED;
  if (answer->status != PROTK_OK) return answer->status;
  const tk::Simprep* chosen = findSimprep(*model, answer->simprepId);
  if (!chosen) {
    tk::session().reportFault("ProSimprepSelect: the scripted choice " +
                              std::to_string(answer->simprepId) +
                              " is no representation of the model");
    return PROTK_NOT_FOUND;
  }
  *simprep = recordOf(model, *chosen);
  return PROTK_OK;
}

// Builds two blocks: the record, which the caller must give back, and its item array, which
// belongs to the host and goes with the record in ProSimprepdataFree.
ProError ProSimprepdataGet(ProSimprep* simprep, ProSimprepdata** data) {
  TK_ENTER();
  if (!simprep || !data || simprep->type != PROTK_ITEM_SIMPREP ||
      !tk::knownModel(simprep->owner, __func__)) {
    return PROTK_BAD_INPUTS;
  }
  // The id is looked up again in the owner, so a record whose representation is not there gives
  // PROTK_NOT_FOUND.
  const tk::Simprep* found = findSimprep(*simprep->owner, simprep->id);
  if (!found) return PROTK_NOT_FOUND;
  const int count = static_cast<int>(found->items.size());
  auto* items = static_cast<ProSimprepdataitem*>(
      tk::newArray(count, sizeof(ProSimprepdataitem), tk::Owner::Host, __func__));
  if (!items) return PROTK_FAILED;
  for (int i = 0; i < count; ++i) items[i] = itemOf(found->items[i]);

  auto* made = tk::newRecord<ProSimprepdata>(kSimprepDataKind, __func__, tk::Owner::Caller);
  tk::copyText(found->name, made->name, PROTK_NAME_SIZE);
  made->defaultRule = found->defaultRule;
  made->items = items;
  *data = made;
  return PROTK_OK;
}

ProError ProSimprepdataitemVisit(ProSimprepdata* data, ProVisitSimprepitemFilter filter,
                                 ProVisitSimprepitemAction action, void* appData) {
  TK_ENTER();
  // The pointer must be known to the ledger as live data before data->items is read.
  const tk::Ledger::Entry* entry = tk::session().ledger().find(data);
  if (!entry || !entry->is(kSimprepDataKind)) {
    tk::session().reportFault(
        "ProSimprepdataitemVisit of a pointer that is no live representation data");
    return PROTK_BAD_INPUTS;
  }
  if (!action) return PROTK_BAD_INPUTS;
  const int count = tk::arrayCount(data->items);
  for (int i = 0; i < count; ++i) {
    // Callbacks get the address of the item in the array, not a copy, so what they change stays in
    // the data.
    ProSimprepdataitem* item = &data->items[i];
    if (filter && filter(item, appData) != PROTK_OK) continue;
    ProError status = action(item, PROTK_OK, appData);
    // The first action status other than PROTK_OK stops the visit and is returned; the items after
    // it are not shown.
    if (status != PROTK_OK) return status;
  }
  return PROTK_OK;
}

ProError ProSimprepdataFree(ProSimprepdata** data) {
  TK_ENTER();
  if (!data || !*data) return PROTK_BAD_INPUTS;
  // The record is read only once the ledger knows it as live data.
  const tk::Ledger::Entry* entry = tk::session().ledger().find(*data);
  // The items pointer must be fetched before release(), which frees the record holding it. For a
  // block of another kind it stays null, and release() then refuses the block.
  ProSimprepdataitem* items = entry && entry->is(kSimprepDataKind) ? (*data)->items : nullptr;
  // On refusal nothing is freed and the caller's pointer keeps its value.
  if (!tk::session().ledger().release(*data, kSimprepDataKind, __func__)) return PROTK_BAD_INPUTS;
  // Only now, with the record gone, is its host-owned array dropped.
  tk::session().ledger().releaseHost(items);
  *data = nullptr;
  return PROTK_OK;
}
