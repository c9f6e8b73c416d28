// Exact surfaces of one part: its interface data read and filed under the collected surfaces,
// one "nurbs" object with its surface parameters and trims for each filed surface, and the
// release of what the host handed out.
#include "plugin/export/ExactSurfaces.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "plugin/core/PluginState.h"
#include "plugin/export/Materials.h"
#include "plugin/export/SceneArrays.h"
#include "plugin/export/TrimLoops.h"
#include "scene/orvScene_api.h"

namespace {

// The fields of a surface data record; zeros where the host gives none.
struct SurfaceFields {
  int type = 0;
  ProUvParam uvMin = {0, 0};
  ProUvParam uvMax = {0, 0};
  int orientation = 0;
  ProSurfaceshapedata shape = {};
  int id = 0;
};

SurfaceFields fieldsOf(const ProSurfacedata* surface) {
  SurfaceFields fields;
  ProSurfacedataFieldsGet(surface, &fields.type, fields.uvMin, fields.uvMax, &fields.orientation,
                          &fields.shape, &fields.id);
  return fields;
}

}  // namespace

// ---- Reading and filing by id ----

namespace {

// The one representation asked of the host: bits 0 and 1 of the first word, 2 and 2.
constexpr ProIntfDataOptions kIntfDataOptions = {0x3, 2, 2};

void fileById(ProSurfacedata* surface, const SurfaceCollection& collection, ExactSurfaces* exact) {
  const int id = fieldsOf(surface).id;
  if (collection.surfaceIds.count(id))
    exact->interfaceSurfaces[id].push_back(surface);
  else
    exact->unmatchedSurfaces.push_back(surface);
}

void indexEdges(ExactSurfaces* exact) {
  int count = 0;
  ProIntfDataEdgeCount(exact->interfaceData, &count);
  for (int i = 0; i < count; ++i) {
    ProEdgedata* edge = nullptr;
    ProIntfDataEdgeGet(exact->interfaceData, i, &edge);
    if (!edge) continue;
    int id = 0;
    ProEdgedataGet(edge, &id, nullptr, nullptr, nullptr, nullptr, nullptr);
    exact->edgeIndices[id] = i;
    ProEdgedataMemoryFree(edge);
  }
}

void fileInterfaceSurfaces(const SurfaceCollection& collection, ExactSurfaces* exact) {
  int count = 0;
  ProIntfDataSurfaceCount(exact->interfaceData, &count);
  for (int i = 0; i < count; ++i) {
    ProSurfacedata* surface = nullptr;
    ProIntfDataSurfaceGet(exact->interfaceData, i, &surface);
    fileById(surface, collection, exact);
  }
}

void fileQuiltSurfaces(const SurfaceCollection& collection, ExactSurfaces* exact) {
  int count = 0;
  ProIntfDataQuiltCount(exact->interfaceData, &count);
  for (int j = 0; j < count; ++j) {
    ProQuiltdata* quilt = nullptr;
    ProIntfDataQuiltGet(exact->interfaceData, j, &quilt);
    if (!quilt) continue;
    exact->quiltData.push_back(quilt);
    int size = 0;
    if (quilt->surfaces) ProArraySizeGet(quilt->surfaces, &size);
    for (int k = 0; k < size; ++k)
      if (quilt->surfaces[k]) fileById(quilt->surfaces[k], collection, exact);
  }
}

}  // namespace

void readExactSurfaces(ProMdl part, const SurfaceCollection& collection, ExactSurfaces* exact) {
  ProIntfDataAlloc(&exact->interfaceData);
  if (!exact->interfaceData ||
      ProPartToProIntfData(part, &kIntfDataOptions, exact->interfaceData) != PROTK_OK)
    return;
  indexEdges(exact);
  fileInterfaceSurfaces(collection, exact);
  fileQuiltSurfaces(collection, exact);
  fileSurfacesByContours(collection, exact);
}

// ---- Filing by contours ----

// Filing of the interface surfaces that no collected surface's id names, by their contours. The
// collected surfaces' contours are read once and indexed by edge id, so that a contour of an
// unmatched surface looks only at the collected contours that hold its rarest edge; the first
// fitting surface in collection order wins, as a walk over the collection would find it.
namespace {

// The edge ids of one contour, as the host's toolkit array holds them.
struct ContourEdges {
  const int* ids = nullptr;
  int count = 0;
};

ContourEdges edgesOf(const ProContourdata& contour) {
  int count = 0;
  if (contour.edgeIds) ProArraySizeGet(contour.edgeIds, &count);
  if (count <= 0) return {};
  return {contour.edgeIds, count};
}

// The contours of a surface data record; none when the host gives none.
std::vector<ContourEdges> contoursOf(const ProSurfacedata* surface) {
  ProContourdata* contours = nullptr;
  ProSurfacedataContourArrayGet(surface, &contours);
  int count = 0;
  if (contours) ProArraySizeGet(contours, &count);
  std::vector<ContourEdges> edges;
  for (int k = 0; k < count; ++k) edges.push_back(edgesOf(contours[k]));
  return edges;
}

class CollectedContourIndex {
 public:
  explicit CollectedContourIndex(const SurfaceCollection& collection) {
    for (size_t position = 0; position < collection.surfaces.size(); ++position) {
      ProGeomitemdata* data = nullptr;
      // A surface whose data cannot be read fits nothing.
      if (ProSurfaceDataGet(collection.surfaces[position], &data) == PROTK_OK && data)
        add(int(position), contoursOf(data->surfaceData));
      if (data) ProGeomitemdataFree(&data);
    }
  }

  // The position of the first collected surface that fits one of the contours, or -1.
  int firstFit(const std::vector<ContourEdges>& contours) const {
    int best = -1;
    for (const ContourEdges& contour : contours) {
      const int position = firstHolder(contour);
      if (position >= 0 && (best < 0 || position < best)) best = position;
    }
    return best;
  }

 private:
  struct Contour {
    int position;              // of its surface in the collection
    std::vector<int> edgeIds;  // sorted
  };

  void add(int position, const std::vector<ContourEdges>& contours) {
    for (const ContourEdges& edges : contours) {
      if (firstWithContour_ < 0) firstWithContour_ = position;
      const int index = int(contours_.size());
      contours_.push_back({position, std::vector<int>(edges.ids, edges.ids + edges.count)});
      std::vector<int>& ids = contours_.back().edgeIds;
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      for (int id : ids) byEdge_[id].push_back(index);
    }
  }

  // The position of the first surface with a contour that holds every edge of contour; one
  // without edges fits any contour.
  int firstHolder(const ContourEdges& contour) const {
    if (contour.count == 0) return firstWithContour_;
    const std::vector<int>* candidates = nullptr;
    for (int k = 0; k < contour.count; ++k) {
      auto found = byEdge_.find(contour.ids[k]);
      if (found == byEdge_.end()) return -1;
      if (!candidates || found->second.size() < candidates->size()) candidates = &found->second;
    }
    // Contours are indexed in collection order, so the first that holds all is the first fit.
    for (int index : *candidates) {
      const std::vector<int>& ids = contours_[size_t(index)].edgeIds;
      if (std::all_of(contour.ids, contour.ids + contour.count,
                      [&](int id) { return std::binary_search(ids.begin(), ids.end(), id); }))
        return contours_[size_t(index)].position;
    }
    return -1;
  }

  std::vector<Contour> contours_;
  std::unordered_map<int, std::vector<int>> byEdge_;  // edge id -> contours that hold it
  int firstWithContour_ = -1;
};

}  // namespace

void fileSurfacesByContours(const SurfaceCollection& collection, ExactSurfaces* exact) {
  if (exact->unmatchedSurfaces.empty()) return;
  const CollectedContourIndex index(collection);
  for (ProSurfacedata* surface : exact->unmatchedSurfaces) {
    const int position = index.firstFit(contoursOf(surface));
    if (position < 0) continue;
    int id = 0;
    ProSurfaceIdGet(collection.surfaces[size_t(position)], &id);
    exact->interfaceSurfaces[id].push_back(surface);
  }
}

// ---- Nurbs objects ----

namespace {

constexpr uint32_t kExactColourGroupFlags = 66560;  // 0x10400

}  // namespace

void beginExactColourGroup(PluginState& state, const char* partName) {
  orvScene_api* api = state.sceneTarget.get_api();
  api->begin_group(partName, true);
  api->set_flags(kExactColourGroupFlags);
}

void endExactColourGroup(PluginState& state) { state.sceneTarget.get_api()->end_group(); }

void writeExactSurfaces(PluginState& state, const ExactSurfaces& exact,
                        const SurfaceCollection& collection, ProSurface surface,
                        const char* partName, const MaterialKey& key) {
  int id = 0;
  ProSurfaceIdGet(surface, &id);
  auto filed = exact.interfaceSurfaces.find(id);
  if (filed == exact.interfaceSurfaces.end()) return;

  orvScene_api* api = state.sceneTarget.get_api();
  for (const ProSurfacedata* surfaceData : filed->second) {
    state.emptyTrimBuffers();
    if (!surfaceData) continue;

    // The trims always come from the contours of the collected surface, whatever brought the
    // interface surface under it.
    SurfaceTrimContext context;
    context.surface = &surface;
    context.interfaceData = exact.interfaceData;
    context.edgeIndices = &exact.edgeIndices;
    context.visibleSurfaceIds = &collection.surfaceIds;
    ProSurfaceContourVisit(surface, collectContourTrims, nullptr, &context);

    api->begin_object(partName, true);
    api->begin_geometry("nurbs");
    state.writeNurbsSurface(surfaceData);
    state.writeTrimArrays();
    api->end_geometry();
    state.writeMaterial(partName, key);
    api->end_object();
  }
}

// ---- Surface parameters ----

// The surface parameters of a "nurbs" geometry: parameter range, orders, knots and the weighted
// control points of one B-spline surface of the part's interface data.
namespace {

// The host's B-spline of one surface; its arrays belong to the surface data.
struct BsplineSurfaceData {
  int degree[2] = {0, 0};
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  double* weights = nullptr;  // null: no weights
  ProPoint3d* points = nullptr;
  int uKnotCount = 0;
  int vKnotCount = 0;
  int pointCount = 0;
};

// A direction whose knots hold the two knots that bound its range: degree and count - degree - 1.
bool directionFits(int degree, int knotCount, const double* knots) {
  return degree >= 0 && knotCount >= degree + 1 && knots;
}

// The counts that the host gives fit together when every value that is written lies within its
// array: both bounding knots of each direction, and nup x nvp control points (and weights).
bool countsFit(const BsplineSurfaceData& s) {
  if (!directionFits(s.degree[0], s.uKnotCount, s.uKnots) ||
      !directionFits(s.degree[1], s.vKnotCount, s.vKnots))
    return false;
  const int64_t controlPoints =
      int64_t(s.uKnotCount - s.degree[0] - 1) * int64_t(s.vKnotCount - s.degree[1] - 1);
  if (controlPoints > s.pointCount || 4 * controlPoints > int64_t(UINT32_MAX)) return false;
  return controlPoints == 0 || s.points;
}

void setDouble(orvScene_api* api, const char* name, double value) {
  api->set_param(name, PT_DOUBLE, &value);
}

void setInt(orvScene_api* api, const char* name, int32_t value) {
  api->set_param(name, PT_INT, &value);
}

}  // namespace

void PluginState::writeNurbsSurface(const ProSurfacedata* surfaceData) {
  const ProSurfaceshapedata shape = fieldsOf(surfaceData).shape;
  BsplineSurfaceData s;
  if (ProBsplinesrfdataGet(&shape, s.degree, &s.uKnots, &s.vKnots, &s.weights, &s.points,
                           &s.uKnotCount, &s.vKnotCount, &s.pointCount) != PROTK_OK)
    return;
  if (!countsFit(s)) return;

  const int du = s.degree[0];
  const int dv = s.degree[1];
  const int nu = s.uKnotCount;
  const int nv = s.vKnotCount;
  const int nup = nu - du - 1;
  const int nvp = nv - dv - 1;

  orvScene_api* api = sceneTarget.get_api();
  setDouble(api, "umin", s.uKnots[du]);
  setDouble(api, "umax", s.uKnots[nu - du - 1]);
  setDouble(api, "vmin", s.vKnots[dv]);
  setDouble(api, "vmax", s.vKnots[nv - dv - 1]);
  setInt(api, "uorder", du + 1);
  setInt(api, "vorder", dv + 1);
  setArrayParam(api, "uknot", PT_ARRAY | PT_DOUBLE, s.uKnots, size_t(nu));
  setArrayParam(api, "vknot", PT_ARRAY | PT_DOUBLE, s.vKnots, size_t(nv));

  // The host's points run with v fastest, "Pw" with u fastest; x, y and z as stored, not
  // multiplied by the weight.
  std::vector<double> pw;
  pw.reserve(size_t(4) * size_t(nup) * size_t(nvp));
  for (int v = 0; v < nvp; ++v)
    for (int u = 0; u < nup; ++u) {
      const size_t k = size_t(u) * size_t(nvp) + size_t(v);
      pw.push_back(s.points[k][0]);
      pw.push_back(s.points[k][1]);
      pw.push_back(s.points[k][2]);
      pw.push_back(s.weights ? s.weights[k] : 1.0);
    }
  setArrayParam(api, "Pw", PT_ARRAY | PT_DOUBLE, pw);
}

// ---- Release ----

void releaseExactSurfaces(ExactSurfaces* exact) {
  for (ProQuiltdata* quilt : exact->quiltData) ProQuiltdataMemoryFree(quilt);
  exact->quiltData.clear();
  if (exact->interfaceData) ProIntfDataFree(exact->interfaceData);
  exact->interfaceData = nullptr;
  exact->edgeIndices.clear();
  exact->interfaceSurfaces.clear();
  exact->unmatchedSurfaces.clear();
}
