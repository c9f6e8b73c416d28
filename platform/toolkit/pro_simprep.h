// Simplified representations of assemblies: which components a representation shows.
#pragma once

#include "platform/toolkit/pro_types.h"

// A representation is named by a model item of this type.
constexpr int PROTK_ITEM_SIMPREP = 211;
typedef ProModelitem ProSimprep;

// What a representation does with one component (136 bytes); its first word is the type.
constexpr int PROTK_SIMPREP_REVERSE = 1;  // the component shown where it would be hidden, and back
constexpr int PROTK_SIMPREP_EXCLUDE = 3;  // the component hidden
struct ProSimprepAction {
  int type;
  unsigned char details[132];
};
static_assert(sizeof(ProSimprepAction) == 136, "the host's action record is 136 bytes");

// Component ids from the representation's model down; table_num -1: the item names no path.
struct ProSimpreppath {
  int comp_id_table[PROTK_PATH_IDS];
  int table_num;
};

struct ProSimprepdataitem {
  ProSimpreppath path;
  ProSimprepAction action;
};

// The default rule under which every component starts shown, whatever its assembly.
constexpr int PROTK_SIMPREP_RULE_INCLUDE = 2;

// The contents of a representation, handed out by ProSimprepdataGet and freed with
// ProSimprepdataFree; items is a toolkit array that goes with the record.
struct ProSimprepdata {
  ProName name;
  int defaultRule;
  ProSimprepdataitem* items;
};

typedef ProError (*ProVisitSimprepAction)(ProSimprep* simprep, ProError status, void* data);
typedef ProError (*ProVisitSimprepFilter)(ProSimprep* simprep, void* data);
typedef ProError (*ProVisitSimprepitemAction)(ProSimprepdataitem* item, ProError status,
                                              void* data);
typedef ProError (*ProVisitSimprepitemFilter)(ProSimprepdataitem* item, void* data);

// Visits the model's representations in the host's order; filter (may be null) and action
// answer as in the other visits (0 visits; a non-zero action answer ends the visit).
ProError ProSolidSimprepVisit(ProMdl model, ProVisitSimprepFilter filter,
                              ProVisitSimprepAction action, void* data);
// Lets the user choose one of the model's representations into *simprep; PROTK_CANCELLED when
// the user cancels, and *simprep is then untouched.
ProError ProSimprepSelect(ProMdl model, ProSimprep* simprep);
ProError ProSimprepdataGet(ProSimprep* simprep, ProSimprepdata** data);
// Visits the items of the data in order, as ProSolidSimprepVisit does.
ProError ProSimprepdataitemVisit(ProSimprepdata* data, ProVisitSimprepitemFilter filter,
                                 ProVisitSimprepitemAction action, void* appData);
// Frees the record and its items and sets *data to null.
ProError ProSimprepdataFree(ProSimprepdata** data);
