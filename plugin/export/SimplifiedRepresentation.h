#pragma once
// The simplified representation that decides which components carry geometry.

#include <cstdint>
#include <utility>

#include "platform/toolkit/toolkit.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/export/ModelWalk.h"

// The only representation of topModel, or the one the user picks among several, with its
// default rule and visibility set in root and its actions stored in root.simprepActions. False
// when the user cancelled the pick.
bool resolveSimprep(ProMdl topModel, TraversalContext& root);

// Representation visit action: keeps the first representation and counts them all.
using SimprepTally = std::pair<ProSimprep*, int32_t*>;
ProError collectSimprep(ProSimprep* simprep, ProError status, void* appData);

// Representation item visit action: the item's action record under its component path from the
// top model; items without a path, or whose path the host refuses, are passed by.
using SimprepActionSink = std::pair<ComponentPathMap<ProSimprepAction>*, ProMdl>;
ProError storeSimprepAction(ProSimprepdataitem* item, ProError status, void* appData);
