// Lookups of a model's items and checks of the geometry handles the plug-in passes in.
#pragma once

#include "platform/toolkit/session_model.h"

namespace tk {

const Surface* findSurface(const Model& model, int id);
const Quilt* findQuilt(const Model& model, int id);
const Feature* findFeature(const Model& model, int id);
const Layer* findLayer(const Model& model, int id);

// True for a surface or quilt of a model the session holds; false for null, and for any other
// pointer with a fault reported on behalf of function.
bool knownSurface(ProSurface surface, const char* function);
bool knownQuilt(ProQuilt quilt, const char* function);
// True for an item record whose owner the session holds.
bool knownItem(const ProModelitem* item, const char* function);

}  // namespace tk
