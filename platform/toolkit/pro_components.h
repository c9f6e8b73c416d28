// Component features of assemblies: the visit of a model's features, the model a component
// places, and component paths.
#pragma once

#include "platform/toolkit/pro_types.h"

// Visits the features of model in the host's feature order. For each one the filter (may be
// null) is asked first: 0 visits the feature, any other answer passes it by. The action gets the
// feature, PROTK_OK and data; a non-zero answer of the action ends the visit and is returned.
ProError ProSolidFeatVisit(ProMdl model, ProVisitFeatureAction action, ProVisitFeatureFilter filter,
                           void* data);

// The model that a component feature places; PROTK_NOT_FOUND when the feature is no component
// or its model is not available.
ProError ProAsmcompMdlGet(ProFeature* component, ProMdl* model);

// A path of length ids from owner down (length 0: owner itself). Refused, with path untouched,
// when length is outside 0 to 25 or the ids do not lead from owner through available component
// models. The table's unused slots are zero.
ProError ProAsmcomppathInit(ProMdl owner, const int* ids, int length, ProAsmcomppath* path);
