// Exact surfaces of one part: its interface data read and filed under the collected surfaces,
// one "nurbs" object with its surface parameters and trims for each filed surface, and the
// release of what the host handed out.
#include "plugin/export/ExactSurfaces.h"

#include <algorithm>
#include <cstdint>
#include <utility>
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
// collected surfaces' contours are read once into flat arrays and indexed by edge id, so that a
// contour of an unmatched surface looks only at the collected contours that hold its rarest edge;
// the first fitting surface in collection order wins, as a walk over the collection would find it.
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

// Calls visit with the edges of each contour of a surface data record; none when the host gives
// none.
template <class Visit>
void forEachContour(const ProSurfacedata* surface, Visit&& visit) {
  ProContourdata* contours = nullptr;
  ProSurfacedataContourArrayGet(surface, &contours);
  int count = 0;
  if (contours) ProArraySizeGet(contours, &count);
  for (int k = 0; k < count; ++k) visit(edgesOf(contours[k]));
}

// Edge ids to a range of a flat array: open addressing over a power-of-two table.
class EdgeRanges {
 public:
  void reserve(size_t ids) {
    size_t capacity = 16;
    while (capacity < 2 * ids) capacity *= 2;
    slots_.assign(capacity, Slot{});
  }
  void add(int id, uint32_t first, uint32_t count) {
    size_t at = home(id);
    while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = Slot{id, first, count, true};
  }
  // First and count of the id's range; count 0 for an id not added.
  std::pair<uint32_t, uint32_t> find(int id) const {
    for (size_t at = home(id); slots_[at].used; at = (at + 1) & (slots_.size() - 1))
      if (slots_[at].id == id) return {slots_[at].first, slots_[at].count};
    return {0, 0};
  }

 private:
  struct Slot {
    int id = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    bool used = false;
  };
  size_t home(int id) const {
    return size_t((uint64_t(uint32_t(id)) * 0x9E3779B97F4A7C15u) >> 32) & (slots_.size() - 1);
  }
  std::vector<Slot> slots_;
};

class CollectedContourIndex {
 public:
  explicit CollectedContourIndex(const SurfaceCollection& collection) {
    for (size_t position = 0; position < collection.surfaces.size(); ++position) {
      ProGeomitemdata* data = nullptr;
      // A surface whose data cannot be read fits nothing.
      if (ProSurfaceDataGet(collection.surfaces[position], &data) == PROTK_OK && data)
        forEachContour(data->surfaceData,
                       [&](const ContourEdges& edges) { add(int(position), edges); });
      if (data) ProGeomitemdataFree(&data);
    }
    indexByEdge();
  }

  // The position of the first collected surface that fits one of the contours of surface, or -1.
  int firstFit(const ProSurfacedata* surface) const {
    int best = -1;
    forEachContour(surface, [&](const ContourEdges& contour) {
      const int position = firstHolder(contour);
      if (position >= 0 && (best < 0 || position < best)) best = position;
    });
    return best;
  }

 private:
  // A contour's edge ids, sorted and each once, at contourStart_[c] .. contourStart_[c + 1].
  void add(int position, const ContourEdges& edges) {
    if (firstWithContour_ < 0) firstWithContour_ = position;
    const auto from = edgeIds_.insert(edgeIds_.end(), edges.ids, edges.ids + edges.count);
    std::sort(from, edgeIds_.end());
    edgeIds_.erase(std::unique(from, edgeIds_.end()), edgeIds_.end());
    contourPosition_.push_back(position);
    contourStart_.push_back(uint32_t(edgeIds_.size()));
  }

  // Every (edge id, contour) pair, ordered by id and then by contour, so that the contours that
  // hold an edge come in collection order.
  void indexByEdge() {
    holders_.reserve(edgeIds_.size());
    for (uint32_t c = 0; c + 1 < contourStart_.size(); ++c)
      for (uint32_t i = contourStart_[c]; i < contourStart_[c + 1]; ++i)
        holders_.push_back({edgeIds_[i], c});
    std::sort(holders_.begin(), holders_.end());
    size_t distinct = 0;
    for (size_t i = 0; i < holders_.size(); ++i)
      distinct += i == 0 || holders_[i].first != holders_[i - 1].first;
    ranges_.reserve(distinct);
    for (size_t i = 0, j = 0; i < holders_.size(); i = j) {
      while (j < holders_.size() && holders_[j].first == holders_[i].first) ++j;
      ranges_.add(holders_[i].first, uint32_t(i), uint32_t(j - i));
    }
  }

  // The position of the first surface with a contour that holds every edge of contour; one
  // without edges fits any contour.
  int firstHolder(const ContourEdges& contour) const {
    if (contour.count == 0) return firstWithContour_;
    std::pair<uint32_t, uint32_t> rarest{0, 0};
    for (int k = 0; k < contour.count; ++k) {
      const std::pair<uint32_t, uint32_t> holding = ranges_.find(contour.ids[k]);
      if (holding.second == 0) return -1;
      if (k == 0 || holding.second < rarest.second) rarest = holding;
    }
    for (uint32_t h = rarest.first; h < rarest.first + rarest.second; ++h) {
      const uint32_t c = holders_[h].second;
      const int* begin = edgeIds_.data() + contourStart_[c];
      const int* end = edgeIds_.data() + contourStart_[c + 1];
      if (std::all_of(contour.ids, contour.ids + contour.count,
                      [&](int id) { return std::binary_search(begin, end, id); }))
        return contourPosition_[c];
    }
    return -1;
  }

  std::vector<int> edgeIds_;                       // every contour's, contour after contour
  std::vector<uint32_t> contourStart_ = {0};       // per contour, and one past the last
  std::vector<int> contourPosition_;               // per contour, its surface's in the collection
  std::vector<std::pair<int, uint32_t>> holders_;  // (edge id, contour), ordered
  EdgeRanges ranges_;                              // edge id -> its run in holders_
  int firstWithContour_ = -1;
};

}  // namespace

void fileSurfacesByContours(const SurfaceCollection& collection, ExactSurfaces* exact) {
  if (exact->unmatchedSurfaces.empty()) return;
  const CollectedContourIndex index(collection);
  for (ProSurfacedata* surface : exact->unmatchedSurfaces) {
    const int position = index.firstFit(surface);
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
