// Placements of assembly components.
#pragma once

#include "platform/toolkit/pro_matrix.h"
#include "platform/toolkit/pro_types.h"

// With toTopModel 1: the transform that carries the component at the end of the path into the
// coordinates of the path's owner, the product of the placements down the path (identity for an
// empty path). Other values of toTopModel are refused.
ProError ProAsmcomppathTrfGet(ProAsmcomppath* path, int toTopModel, ProMatrix matrix);
