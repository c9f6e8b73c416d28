// The current view and the saved views of a model. A saved view's handle is the address of the
// session's record of it, recognised again by comparing addresses only.
#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/pro_views.h"

namespace {

ProView handleOf(const tk::SavedView& view) {
  return reinterpret_cast<ProView>(const_cast<tk::SavedView*>(&view));
}

// Compares against the model's own records without reading through the handle, so a stale handle
// or another model's view gives null.
const tk::SavedView* findView(const tk::Model& model, ProView view) {
  for (const tk::SavedView& saved : model.views)
    if (handleOf(saved) == view) return &saved;
  return nullptr;
}

// The name as it fits a ProLine: at most 80 characters.
std::wstring lineOf(const std::wstring& name) { return name.substr(0, PROTK_LINE_SIZE - 1); }

// Row by row: element 6 goes to to[1][2].
void copyMatrix(const tk::Matrix& from, ProMatrix to) {
  for (int i = 0; i < 16; ++i) to[i / 4][i % 4] = from[i];
}

}  // namespace

ProError ProViewMatrixGet(ProMdl model, ProView view, ProMatrix matrix) {
  TK_ENTER();
  if (!matrix || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // A null view asks for the session's current view; the model is checked but does not affect the
  // result.
  if (!view) {
    copyMatrix(tk::session().currentView(), matrix);
    return PROTK_OK;
  }
  const tk::SavedView* saved = findView(*model, view);
  if (!saved) {
    tk::session().reportFault("ProViewMatrixGet of a view that is not the model's");
    return PROTK_BAD_INPUTS;
  }
  copyMatrix(saved->matrix, matrix);
  return PROTK_OK;
}

ProError ProViewNamesGet(ProMdl model, ProLine** names, ProLine** altNames, int* count) {
  TK_ENTER();
  // The session keeps no alternative names.
  if (!names || altNames || !count || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  const int n = static_cast<int>(model->views.size());
  auto* made = static_cast<ProLine*>(tk::newArray(n, sizeof(ProLine), tk::Owner::Caller, __func__));
  if (!made) return PROTK_FAILED;
  for (int i = 0; i < n; ++i) {
    const std::wstring line = lineOf(model->views[i].name);
    // The extra character is the terminator. It fits because lineOf leaves at most PROTK_LINE_SIZE
    // - 1 characters.
    std::wmemcpy(made[i], line.c_str(), line.size() + 1);
  }
  *names = made;
  *count = n;
  return PROTK_OK;
}

ProError ProViewNameToView(ProMdl model, const wchar_t* name, ProView* view) {
  TK_ENTER();
  if (!name || !view || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // Reads at most PROTK_LINE_SIZE characters. A name with no terminator among them is longer than
  // anything lineOf returns, so it matches no view.
  const std::wstring wanted(name, wcsnlen(name, PROTK_LINE_SIZE));
  // Saved names are cut as in ProViewNamesGet, so a name listed there is found here even if the
  // full one is longer. When several names share the same cut form, the first view wins.
  auto found =
      std::find_if(model->views.begin(), model->views.end(),
                   [&](const tk::SavedView& saved) { return lineOf(saved.name) == wanted; });
  if (found == model->views.end()) return PROTK_NOT_FOUND;
  *view = handleOf(*found);
  return PROTK_OK;
}
