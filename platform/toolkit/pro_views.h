// The host's current view and a model's saved views.
#pragma once

#include "platform/toolkit/pro_matrix.h"
#include "platform/toolkit/pro_types.h"

// The orientation matrix of a saved view of the model, or of the current view when view is null.
ProError ProViewMatrixGet(ProMdl model, ProView view, ProMatrix matrix);
// The model's saved-view names in the host's order: a toolkit array of count ProLine, each cut to
// fit its line, that the caller frees with ProArrayFree. The host keeps no alternative names:
// altNames must be null.
ProError ProViewNamesGet(ProMdl model, ProLine** names, ProLine** altNames, int* count);
// The saved view of that name (whole and case-sensitive); PROTK_NOT_FOUND when the model has none.
ProError ProViewNameToView(ProMdl model, const wchar_t* name, ProView* view);
