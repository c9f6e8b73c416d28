// A solid's outline, its surfaces and quilts. A surface's or quilt's handle is the address of the
// session's record of it.
#include <algorithm>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/impl/tk_model_index.h"
#include "platform/toolkit/impl/tk_visit.h"
#include "platform/toolkit/pro_solids.h"

namespace tk {

namespace {

// The handle must point at an element of its model's container; the model pointer is read only
// to find that container.
template <class Item>
bool knownElement(const Item* item, const std::vector<Item> Model::*container, const char* what,
                  const char* function) {
  // A null handle is refused without a fault; the other refusals report one.
  if (!item) return false;
  const Model* model = item->model;
  // The model must be held by the session before its container is read.
  if (model && session().holds(model)) {
    const std::vector<Item>& items = model->*container;
    // The handle must lie within the container's storage: with three quilts the addresses of
    // elements 0 to 2 pass, and the address just past the last is refused.
    if (!items.empty() && item >= items.data() && item < items.data() + items.size()) return true;
  }
  session().reportFault(std::string(function) + " of " + what + " the session does not hold");
  return false;
}

}  // namespace

// This and the four lookups after it ask the session's index and give null when the model has no
// item of that id.
const Surface* findSurface(const Model& model, int id) {
  return session().modelIndex().surface(model, id);
}
const Quilt* findQuilt(const Model& model, int id) {
  return session().modelIndex().quilt(model, id);
}
const Edge* findEdge(const Model& model, int id) { return session().modelIndex().edge(model, id); }
const Feature* findFeature(const Model& model, int id) {
  return session().modelIndex().feature(model, id);
}
const Layer* findLayer(const Model& model, int id) {
  return session().modelIndex().layer(model, id);
}

// Walks the quilts and their id lists on each call, so its cost grows with the model.
bool inAnyQuilt(const Model& model, int surfaceId) {
  for (const Quilt& quilt : model.quilts)
    if (std::count(quilt.surfaceIds.begin(), quilt.surfaceIds.end(), surfaceId)) return true;
  return false;
}

// Callers may read the surface's fields only after true; the same holds for the quilt and edge
// checks below.
bool knownSurface(ProSurface surface, const char* function) {
  return knownElement<Surface>(surface, &Model::surfaces, "a surface", function);
}

bool knownQuilt(ProQuilt quilt, const char* function) {
  return knownElement<Quilt>(quilt, &Model::quilts, "a quilt", function);
}

bool knownEdge(ProEdge edge, const char* function) {
  return knownElement<Edge>(edge, &Model::edges, "an edge", function);
}

// Checks just the owner; the item's type and id are not looked at, so a true answer does not mean
// that the item exists.
bool knownItem(const ProModelitem* item, const char* function) {
  return item && knownModel(item->owner, function);
}

}  // namespace tk

ProError ProSolidOutlineGet(ProMdl model, ProOutline outline) {
  TK_ENTER();
  if (!outline || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // A model may have no outline set, and the optional must not be read then.
  if (!model->outline) return PROTK_FAILED;
  // Two corners of three coordinates each.
  for (int corner = 0; corner < 2; ++corner)
    for (int k = 0; k < 3; ++k) outline[corner][k] = (*model->outline)[corner][k];
  return PROTK_OK;
}

ProError ProSolidSurfaceVisit(ProMdl model, ProVisitSurfaceAction action,
                              ProVisitSurfaceFilter filter, void* data) {
  TK_ENTER();
  if (!action || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // The list is complete before the first callback runs. Surfaces that belong to a quilt are left
  // out: with surfaces 1, 2 and 3 and a quilt of 2, the visit gets 1 and 3. ProQuiltSurfaceVisit
  // gives the others.
  std::vector<ProSurface> surfaces;
  for (tk::Surface& surface : model->surfaces)
    if (!tk::inAnyQuilt(*model, surface.id)) surfaces.push_back(&surface);
  return tk::visitItems(surfaces, action, filter, data);
}

ProError ProSolidQuiltVisit(ProMdl model, ProVisitQuiltAction action, ProVisitQuiltFilter filter,
                            void* data) {
  TK_ENTER();
  if (!action || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  // Holds addresses of the model's own records, the form in which knownQuilt() accepts a handle.
  std::vector<ProQuilt> quilts;
  for (tk::Quilt& quilt : model->quilts) quilts.push_back(&quilt);
  return tk::visitItems(quilts, action, filter, data);
}

ProError ProQuiltSurfaceVisit(ProQuilt quilt, ProVisitSurfaceAction action,
                              ProVisitSurfaceFilter filter, void* data) {
  TK_ENTER();
  if (!action || !tk::knownQuilt(quilt, __func__)) return PROTK_BAD_INPUTS;
  // Read only after knownQuilt() has confirmed the handle and its model.
  const tk::Model& model = *quilt->model;
  std::vector<ProSurface> surfaces;
  // Keeps the order of the quilt's id list; an id without a surface in the model is skipped
  // silently. The cast takes off the const that the lookup added: the handle type is not const,
  // and the session holds its models as non-const objects.
  for (int id : quilt->surfaceIds)
    if (const tk::Surface* surface = tk::findSurface(model, id))
      surfaces.push_back(const_cast<tk::Surface*>(surface));
  return tk::visitItems(surfaces, action, filter, data);
}

ProError ProSurfaceIdGet(ProSurface surface, int* id) {
  TK_ENTER();
  // The null test of id comes first, so such a call reports no fault about the surface.
  if (!id || !tk::knownSurface(surface, __func__)) return PROTK_BAD_INPUTS;
  *id = surface->id;
  return PROTK_OK;
}

ProError ProQuiltIdGet(ProQuilt quilt, int* id) {
  TK_ENTER();
  if (!id || !tk::knownQuilt(quilt, __func__)) return PROTK_BAD_INPUTS;
  *id = quilt->id;
  return PROTK_OK;
}

namespace {

// The item of a surface or quilt of owner; a handle of another model is a misuse.
template <class Handle>
ProError toGeomitem(ProMdl owner, Handle handle, int type, ProGeomitem* item,
                    const char* function) {
  // The owner is checked on its own, as it comes from the caller apart from the handle.
  if (!item || !tk::knownModel(owner, function)) return PROTK_BAD_INPUTS;
  // Reads the handle, so the caller must have checked it. Ids are looked up per model, so an item
  // pairing this id with another owner could name a different element.
  if (handle->model != owner) {
    tk::session().reportFault(std::string(function) + " of an item of another model");
    return PROTK_BAD_INPUTS;
  }
  *item = ProGeomitem{type, handle->id, owner};
  return PROTK_OK;
}

}  // namespace

ProError ProSurfaceToGeomitem(ProMdl owner, ProSurface surface, ProGeomitem* item) {
  TK_ENTER();
  // Must come before toGeomitem(), which reads the surface's model and id without a check of its
  // own.
  if (!tk::knownSurface(surface, __func__)) return PROTK_BAD_INPUTS;
  return toGeomitem(owner, surface, PROTK_ITEM_SURFACE, item, __func__);
}

ProError ProQuiltToGeomitem(ProMdl owner, ProQuilt quilt, ProGeomitem* item) {
  TK_ENTER();
  // The same order as for surfaces: the quilt is confirmed first, then compared with the owner.
  if (!tk::knownQuilt(quilt, __func__)) return PROTK_BAD_INPUTS;
  return toGeomitem(owner, quilt, PROTK_ITEM_QUILT, item, __func__);
}
