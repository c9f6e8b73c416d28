// Lookups of a model's items and checks of the geometry handles the plug-in passes in.
#pragma once

#include "platform/toolkit/session/session_model.h"

namespace tk {

const Surface* findSurface(const Model& model, int id);
const Quilt* findQuilt(const Model& model, int id);
const Edge* findEdge(const Model& model, int id);
const Feature* findFeature(const Model& model, int id);
const Layer* findLayer(const Model& model, int id);
// True when a quilt of the model lists the surface: the surface is not one of the model's own.
bool inAnyQuilt(const Model& model, int surfaceId);

// True for a surface, quilt or edge of a model the session holds; false for null, and for any
// other pointer with a fault reported on behalf of function.
bool knownSurface(ProSurface surface, const char* function);
bool knownQuilt(ProQuilt quilt, const char* function);
bool knownEdge(ProEdge edge, const char* function);
// True for an item record whose owner the session holds.
bool knownItem(const ProModelitem* item, const char* function);

}  // namespace tk
