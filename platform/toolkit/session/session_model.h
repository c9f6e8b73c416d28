// The simulated host's models: what a test or a model file puts into the session. The opaque
// handles of the toolkit (ProMdl, ProSurface, ...) point at these records once the session holds
// them; the fields marked "set by the session" are filled in by Session::addModel.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/pro_types.h"

namespace tk {

// Row-major 4x4, row vectors, translation in elements 12 to 14.
using Matrix = std::array<double, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

using Point = std::array<double, 3>;

// A colour as the host's appearance query reports it: the channels times the factor.
struct Appearance {
  double factor = 1.0;
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
};

constexpr int kCurveBspline = 19;

// A curve of an edge side in the surface's (u, v) space; control points carry u, v and an unused
// third coordinate. kind other than kCurveBspline stands for a curve the host keeps in another
// form.
struct Curve {
  int kind = kCurveBspline;
  int degree = 1;
  std::vector<double> knots;
  std::vector<double> weights;  // empty: no weights
  std::vector<Point> points;
};

// A B-spline surface; the control points run with v fastest. No knots: the surface has no
// B-spline shape.
struct BsplineSurface {
  int uDegree = 1;
  int vDegree = 1;
  std::vector<double> uKnots;
  std::vector<double> vKnots;
  std::vector<double> weights;  // empty: no weights
  std::vector<Point> points;
};

struct Contour {
  int traversal = 1;  // 1 outer loop, -1 inner loop
  std::vector<int> edgeIds;
  const Surface* surface = nullptr;  // set by the session
};

// A triangle mesh the host hands out as the surface's tessellation instead of tessellating its
// B-spline shape.
struct Mesh {
  std::vector<Point> vertices;
  std::vector<Point> normals;
  std::vector<std::array<double, 2>> params;
  std::vector<std::array<int, 3>> facets;
};

// How the host answers a tessellation request for one surface.
struct TessellationBehaviour {
  // Chord heights outside [minChordHeight, maxChordHeight] fail with failStatus.
  double minChordHeight = 0.0;
  double maxChordHeight = std::numeric_limits<double>::infinity();
  ProError failStatus = PROTK_FAILED;
  bool succeedWithoutResult = false;  // status 0 but no tessellation
  // Which of the tessellation's arrays the getters hand out.
  bool withVertices = true;
  bool withNormals = true;
  bool withParams = true;
  bool withFacets = true;
};

struct Surface {
  int id = 0;
  std::optional<int> interfaceId;  // the id the part's interface data gives it; none: id
  int featureId = 0;
  bool inactive = false;
  std::optional<Appearance> appearance;
  BsplineSurface shape;
  std::vector<Contour> contours;
  std::optional<Mesh> mesh;
  TessellationBehaviour tessellation;
  const Model* model = nullptr;  // set by the session
};

// A quilt groups surfaces of the model by id; its surfaces are visited through the quilt, not
// with the model's own surfaces.
struct Quilt {
  int id = 0;
  int featureId = 0;
  bool hidden = false;
  int layerStatus = 1;  // what the host reports for the quilt's layer item
  std::vector<int> surfaceIds;
  const Model* model = nullptr;  // set by the session
};

// An edge between two surfaces: per side the surface id, the direction and the side's curve
// (none: the host gives no curve for that side).
struct Edge {
  int id = 0;
  std::array<int, 2> surfaceIds = {0, 0};
  std::array<int, 2> directions = {0, 0};
  std::array<std::optional<Curve>, 2> curves;
  const Model* model = nullptr;  // set by the session
};

struct LayerItem {
  int type = PROTK_ITEM_FEATURE;
  int id = 0;
};

// Layers own their items: an item's layers are those that list it.
struct Layer {
  int id = 0;
  int displayStatus = 1;
  std::vector<LayerItem> items;
};

struct Feature {
  int id = 0;
  int type = 0;
  int status = 0;
  bool hidden = false;
  int layerStatus = 1;  // what the host reports for the feature's layer item
  // Component features: the placed model (null: not available) and its placement in the
  // assembly that holds the feature.
  ProMdl component = nullptr;
  Matrix placement = kIdentity;
};

struct SavedView {
  std::wstring name;
  Matrix matrix = kIdentity;
};

struct SimprepItem {
  bool hasPath = true;    // false: the item names no component
  std::vector<int> path;  // component ids from the representation's model down
  int actionType = 2;     // first word of the item's action record
};

struct Simprep {
  int id = 0;
  std::wstring name;
  int defaultRule = 2;
  std::vector<SimprepItem> items;
};

struct Model {
  std::wstring name;
  int type = PROTK_MDL_PART;
  std::string versionStamp = "1";
  std::wstring lengthUnit = L"mm";
  std::optional<std::array<Point, 2>> outline;  // none: the outline query fails
  std::optional<Appearance> appearance;
  std::vector<Feature> features;  // in the host's feature order
  std::vector<Surface> surfaces;
  std::vector<Quilt> quilts;
  std::vector<Edge> edges;
  std::vector<Layer> layers;
  std::vector<SavedView> views;
  std::vector<Simprep> simpreps;
};

}  // namespace tk
