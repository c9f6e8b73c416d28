// Filing of the interface surfaces that no collected surface's id names, by their contours. The
// collected surfaces' contours are read once and indexed by edge id, so that a contour of an
// unmatched surface looks only at the collected contours that hold its rarest edge; the first
// fitting surface in collection order wins, as a walk over the collection would find it.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "plugin/export/ExactSurfaces.h"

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
