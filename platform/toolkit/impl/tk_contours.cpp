// Contours of a surface and their edges. A contour's handle is the address of the session's
// record of it in its surface, an edge's the address of its record in the model.
#include <vector>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_geometry.h"
#include "platform/toolkit/impl/tk_visit.h"
#include "platform/toolkit/pro_contours.h"

namespace {

bool knownContour(ProContour contour, const char* function) {
  if (!contour) return false;
  const tk::Surface* surface = contour->surface;
  if (surface && surface->model && tk::session().holds(surface->model)) {
    const std::vector<tk::Contour>& contours = surface->contours;
    if (contour >= contours.data() && contour < contours.data() + contours.size()) return true;
  }
  tk::session().reportFault(std::string(function) + " of a contour the session does not hold");
  return false;
}

}  // namespace

ProError ProSurfaceContourVisit(ProSurface surface, ProVisitContourAction action,
                                ProVisitContourFilter filter, void* data) {
  TK_ENTER();
  if (!action || !tk::knownSurface(surface, __func__)) return PROTK_BAD_INPUTS;
  std::vector<ProContour> contours;
  for (tk::Contour& contour : surface->contours) contours.push_back(&contour);
  return tk::visitItems(contours, action, filter, data);
}

ProError ProContourTraversalGet(ProContour contour, int* traversal) {
  TK_ENTER();
  if (!traversal || !knownContour(contour, __func__)) return PROTK_BAD_INPUTS;
  *traversal = contour->traversal;
  return PROTK_OK;
}

ProError ProContourEdgeVisit(ProSurface surface, ProContour contour, ProVisitEdgeAction action,
                             ProVisitEdgeFilter filter, void* data) {
  TK_ENTER();
  if (!action || !tk::knownSurface(surface, __func__) || !knownContour(contour, __func__))
    return PROTK_BAD_INPUTS;
  if (contour->surface != surface) {
    tk::session().reportFault(std::string(__func__) + " of a contour of another surface");
    return PROTK_BAD_INPUTS;
  }
  // An edge id the model has no edge for names nothing to visit.
  std::vector<ProEdge> edges;
  for (int id : contour->edgeIds)
    if (const tk::Edge* edge = tk::findEdge(*surface->model, id))
      edges.push_back(const_cast<tk::Edge*>(edge));
  return tk::visitItems(edges, action, filter, data);
}

ProError ProEdgeIdGet(ProEdge edge, int* id) {
  TK_ENTER();
  if (!id || !tk::knownEdge(edge, __func__)) return PROTK_BAD_INPUTS;
  *id = edge->id;
  return PROTK_OK;
}
