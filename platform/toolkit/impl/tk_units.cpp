// A model's principal unit system; of its units the session keeps the length unit's name.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_units.h"

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system) {
  TK_ENTER();
  if (!system || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // The system is just a reference to its model, written into the caller's own struct, so there is
  // nothing to free.
  system->owner = model;
  return PROTK_OK;
}

ProError ProUnitsystemUnitGet(ProUnitsystem* system, int type, ProUnit* unit) {
  TK_ENTER();
  // The owner is checked again because the caller holds the struct and the model may have changed
  // state since it was filled.
  if (!system || !unit || !tk::knownModel(system->owner, __func__)) return PROTK_BAD_INPUTS;
  const std::wstring& name = system->owner->lengthUnit;
  if (type != PROTK_UNIT_LENGTH || name.empty()) return PROTK_NOT_FOUND;
  unit->owner = system->owner;
  tk::copyText(name, unit->name, PROTK_NAME_SIZE);
  return PROTK_OK;
}
