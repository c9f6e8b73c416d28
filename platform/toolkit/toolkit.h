// The host toolkit as the plug-in sees it: one header for every area of it.
#pragma once

#include "platform/toolkit/pro_types.h"
#include "platform/toolkit/pro_arrays.h"
#include "platform/toolkit/pro_models.h"
#include "platform/toolkit/pro_messages.h"
#include "platform/toolkit/pro_files.h"
#include "platform/toolkit/pro_ui.h"
#include "platform/toolkit/pro_matrix.h"
#include "platform/toolkit/pro_views.h"
#include "platform/toolkit/pro_units.h"
#include "platform/toolkit/pro_appearance.h"
#include "platform/toolkit/pro_asmcomp.h"
#include "platform/toolkit/pro_solids.h"
#include "platform/toolkit/pro_features.h"
#include "platform/toolkit/pro_layers.h"
#include "platform/toolkit/pro_tessellation.h"
