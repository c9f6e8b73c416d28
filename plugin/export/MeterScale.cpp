#include <cwchar>

#include "plugin/core/PluginState.h"

float PluginState::computeMeterScale(ProMdl model) {
  // Model length units per metre; the names are compared whole and case-sensitive.
  struct UnitScale {
    const wchar_t* name;
    float scale;
  };
  static const UnitScale scales[] = {
      {L"cm", 100.0f},  {L"ft", 3.28084f},   {L"in", 39.37008f},
      {L"mm", 1000.0f}, {L"mil", 39370.08f}, {L"micron", 1000000.0f},
  };
  ProUnitsystem system{};
  ProUnit unit{};
  ProMdlPrincipalunitsystemGet(model, &system);
  ProUnitsystemUnitGet(&system, PROTK_UNIT_LENGTH, &unit);
  for (const UnitScale& s : scales)
    if (std::wcscmp(unit.name, s.name) == 0) return s.scale;
  return 1.0f;  // metres, and any unit without a name or not listed
}
