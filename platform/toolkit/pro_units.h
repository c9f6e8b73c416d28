// A model's unit system and its units.
#pragma once

#include "platform/toolkit/pro_types.h"

// The principal unit system of a model.
struct ProUnitsystem {
  ProMdl owner;
};

// A unit of a unit system: its name follows the 8-byte owner.
struct ProUnit {
  ProMdl owner;
  ProName name;
};

constexpr int PROTK_UNIT_LENGTH = 0;

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system);
// The unit of that type; the host knows only the length unit, PROTK_NOT_FOUND for other types.
ProError ProUnitsystemUnitGet(ProUnitsystem* system, int type, ProUnit* unit);
