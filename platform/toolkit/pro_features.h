// Features of a model and the flags of its items.
#pragma once

#include "platform/toolkit/pro_types.h"

// The feature (type PROTK_ITEM_FEATURE) that made a surface or quilt; PROTK_NOT_FOUND when the
// model has no such item or no such feature.
ProError ProGeomitemFeatureGet(const ProGeomitem* item, ProFeature* feature);
// The feature's status: PROTK_FEAT_ACTIVE for a regenerated, active feature.
ProError ProFeatureStatusGet(const ProFeature* feature, int* status);
constexpr int PROTK_FEAT_ACTIVE = 0;
// The feature's type code, e.g. PROTK_FEAT_COMPONENT or PROTK_FEAT_DATUM_QUILT.
ProError ProFeatureTypeGet(const ProFeature* feature, int* type);
// Non-zero for an inactive surface; a quilt is never inactive.
ProError ProGeomitemIsInactive(const ProGeomitem* item, int* inactive);
// Non-zero for a hidden quilt or feature; a surface is never hidden by itself.
ProError ProModelitemIsHidden(const ProModelitem* item, int* hidden);
