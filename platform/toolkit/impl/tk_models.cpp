// Models of the session and the host's mode.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_models.h"

namespace tk {

// The pointer is looked up by address and not read, so a stale one can be tested. Callers may read
// the model only after true. Null gives false without a fault.
bool knownModel(ProMdl model, const char* function) {
  if (!model) return false;
  if (session().holds(model)) return true;
  session().reportFault(std::string(function) + " of a model the session does not hold");
  return false;
}

}  // namespace tk

ProError ProMdlCurrentGet(ProMdl* model) {
  TK_ENTER();
  if (!model) return PROTK_BAD_INPUTS;
  *model = tk::session().currentModel();
  // With no current model the caller's variable is set to null as well.
  return *model ? PROTK_OK : PROTK_NOT_FOUND;
}

ProError ProModeCurrentGet(int* mode) {
  TK_ENTER();
  if (!mode) return PROTK_BAD_INPUTS;
  *mode = tk::session().mode();
  return PROTK_OK;
}

ProError ProMdlNameGet(ProMdl model, ProName name) {
  TK_ENTER();
  // A null name is refused first, so that call reports no fault about the model.
  if (!name || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  tk::copyText(model->name, name, PROTK_NAME_SIZE);
  return PROTK_OK;
}

ProError ProMdlTypeGet(ProMdl model, int* type) {
  TK_ENTER();
  if (!type || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  *type = model->type;
  return PROTK_OK;
}
