// The surface parameters of a "nurbs" geometry: parameter range, orders, knots and the weighted
// control points of one B-spline surface of the part's interface data.
#include <cstdint>
#include <vector>

#include "plugin/core/PluginState.h"
#include "scene/orvScene_api.h"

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

// A double array over a copy of the values.
void setDoubles(orvScene_api* api, const char* name, std::vector<double> values) {
  const orvParamArray array{values.data(), uint32_t(values.size())};
  api->set_param(name, PT_ARRAY | PT_DOUBLE, &array);
}

}  // namespace

void PluginState::writeNurbsSurface(const ProSurfacedata* surfaceData) {
  ProSurfaceshapedata shape = {};
  int type = 0;
  int orientation = 0;
  int id = 0;
  ProUvParam uvMin = {0, 0};
  ProUvParam uvMax = {0, 0};
  ProSurfacedataFieldsGet(surfaceData, &type, uvMin, uvMax, &orientation, &shape, &id);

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
  setDoubles(api, "uknot", std::vector<double>(s.uKnots, s.uKnots + nu));
  setDoubles(api, "vknot", std::vector<double>(s.vKnots, s.vKnots + nv));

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
  setDoubles(api, "Pw", std::move(pw));
}
