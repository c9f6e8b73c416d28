// Selections, answered by the session's scripted user. The host keeps every selection it hands
// out, and the arrays that hold them, until the session is reset.
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_paths.h"
#include "platform/toolkit/pro_selection.h"

namespace tk {

struct Selection {
  ProAsmcomppath path;
};

}  // namespace tk

namespace {

// The ledger files each selection under this kind, and ProSelectionAsmcomppathGet tells a
// selection from other blocks by it.
const char* const kSelectionKind = "selection";

// The pick as a selection of the current model, or null (with a fault) when it names no part or
// sub-assembly of it.
ProSelection selectionOf(const std::vector<int>& ids) {
  ProMdl top = tk::session().currentModel();
  const int length = static_cast<int>(ids.size());
  // No ids pick the current model itself. A length above PROTK_PATH_IDS gives null, so the copy
  // below is never longer than that.
  ProMdl picked = tk::modelAtPath(top, ids.data(), length);
  if (!picked || (picked->type != PROTK_MDL_PART && picked->type != PROTK_MDL_ASSEMBLY)) {
    tk::session().reportFault("ProSelect: a scripted pick of " + std::to_string(length) +
                              " ids names no part or assembly of the current model");
    return nullptr;
  }
  auto* selection = tk::newRecord<tk::Selection>(kSelectionKind, "ProSelect", tk::Owner::Host);
  selection->path.owner = top;
  selection->path.table_num = length;
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (length > 0) std::memcpy(selection->path.comp_id_table, ids.data(), ids.size() * sizeof(int));
  return selection;
}

}  // namespace

ProError ProSelect(const char* filter, int maxCount, ProSelection* initial, void* functions,
                   void* environment, void* actionData, ProSelection** selections, int* count) {
  TK_ENTER();
  // Accepts one filter, and a count of at least 1 or -1 for no limit. The arguments from initial
  // to actionData must be null.
  if (!filter || std::strcmp(filter, "prt_or_asm") != 0 || maxCount == 0 || maxCount < -1 ||
      initial || functions || environment || actionData || !selections || !count) {
    return PROTK_BAD_INPUTS;
  }
  // Tested before an answer is taken, so a call without a current model leaves the script's queue
  // as it was.
  if (!tk::session().currentModel()) return PROTK_BAD_CONTEXT;
  // Each call that gets here uses up one answer, also one that carries an error status.
  std::optional<tk::SelectAnswer> answer = tk::session().takeSelectAnswer();
  if (!answer) return PROTK_CANCELLED;
  if (answer->status != PROTK_OK) return answer->status;

  std::vector<ProSelection> picked;
  for (const std::vector<int>& ids : answer->paths) {
    // Counts the picks accepted so far, not the paths tried: with maxCount 2 and three paths of
    // which the first is invalid, the second and third are both returned.
    if (maxCount != -1 && static_cast<int>(picked.size()) == maxCount) break;
    if (ProSelection selection = selectionOf(ids)) picked.push_back(selection);
  }
  // Made even when no pick was valid; the call then succeeds with a count of 0. The host owns it,
  // so the plug-in must not free it.
  auto* array = static_cast<ProSelection*>(tk::newArray(
      static_cast<int>(picked.size()), sizeof(ProSelection), tk::Owner::Host, "ProSelect"));
  if (!array) return PROTK_FAILED;
  if (!picked.empty()) std::memcpy(array, picked.data(), picked.size() * sizeof(ProSelection));
  *selections = array;
  *count = static_cast<int>(picked.size());
  return PROTK_OK;
}

ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path) {
  TK_ENTER();
  if (!path) return PROTK_BAD_INPUTS;
  // The handle is looked up by address first, and its path is read only when it is a live block of
  // the selection kind.
  const tk::Ledger::Entry* entry = tk::session().ledger().find(selection);
  if (!entry || !entry->is(kSelectionKind)) {
    tk::session().reportFault("ProSelectionAsmcomppathGet of a handle that is no selection");
    return PROTK_BAD_INPUTS;
  }
  *path = selection->path;
  return PROTK_OK;
}
