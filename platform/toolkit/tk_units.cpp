// A model's principal unit system; of its units the session keeps the length unit's name.
#include "platform/toolkit/pro_units.h"

#include "platform/toolkit/tk_call_gate.h"
#include "platform/toolkit/tk_handles.h"

#include <algorithm>
#include <cwchar>

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system) {
  TK_ENTER();
  if (!system || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // Only the handle is stored, so ProUnitsystemUnitGet reads the model's length unit as it stands
  // at that later call.
  system->owner = model;
  return PROTK_OK;
}

ProError ProUnitsystemUnitGet(ProUnitsystem* system, int type, ProUnit* unit) {
  TK_ENTER();
  // The owner must be a held model before its lengthUnit is read through it.
  if (!system || !unit || !tk::knownModel(system->owner, __func__)) return PROTK_BAD_INPUTS;
  const std::wstring& name = system->owner->lengthUnit;
  if (type != PROTK_UNIT_LENGTH || name.empty()) return PROTK_NOT_FOUND;
  // Leaves room for the terminator; a longer name is cut and still answers PROTK_OK.
  const size_t length = std::min<size_t>(name.size(), PROTK_NAME_SIZE - 1);
  unit->owner = system->owner;
  std::wmemcpy(unit->name, name.c_str(), length);
  unit->name[length] = L'\0';
  return PROTK_OK;
}
