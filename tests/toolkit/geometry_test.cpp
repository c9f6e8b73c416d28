// Outlines, surface and quilt visits, feature, flag and layer queries, and tessellations.
#include <cmath>

#include "tests/toolkit/toolkit_fixture.h"

namespace {

using GeometryTest = ToolkitTest;

// Only the id and the owning feature are set, and each caller adds what it needs. The tessellation
// tests use it for surfaces whose feature is not in their model, which does no harm as long as
// nobody asks for that feature.
tk::Surface surfaceOf(int id, int featureId) {
  tk::Surface surface;
  surface.id = id;
  surface.featureId = featureId;
  return surface;
}

// Features 10 (status 0), 11 (suppressed, hidden, on layer 5), 12 (datum quilt); surfaces 1 to 4,
// of which 3 and 4 make up quilt 20 (hidden, layer status 0).
tk::Model bracket() {
  tk::Model model;
  model.name = L"BRACKET";
  // The lowest corner comes first, then the highest. ProSolidOutlineGet has to keep that order, so
  // box[0][2] reads -3 and box[1][1] reads 5.
  model.outline = std::array<tk::Point, 2>{tk::Point{-1, -2, -3}, tk::Point{4, 5, 6}};
  tk::Feature shown;
  shown.id = 10;
  tk::Feature suppressed;
  suppressed.id = 11;
  // The feature's status and its hidden flag are separate values here, and so are the hidden and
  // inactive flags of its surface. Each query can then be checked against a value of its own.
  suppressed.status = 2;
  suppressed.hidden = true;
  suppressed.layerStatus = 0;
  tk::Feature datum;
  datum.id = 12;
  datum.type = PROTK_FEAT_DATUM_QUILT;
  model.features = {shown, suppressed, datum};
  // Indexes run one behind the ids: surfaces[0] is surface 1 and surfaces[1] is surface 2. Tests
  // address surfaces by index and compare ids, so a surface put in front would shift both.
  model.surfaces = {surfaceOf(1, 10), surfaceOf(2, 11), surfaceOf(3, 12), surfaceOf(4, 12)};
  model.surfaces[1].inactive = true;
  tk::Quilt quilt;
  quilt.id = 20;
  quilt.featureId = 12;
  quilt.hidden = true;
  quilt.layerStatus = 0;
  // The order 4, 3 is the reverse of the model's surface order. A quilt visit that walked the
  // model's surfaces instead of this list would give 3, 4 and fail.
  quilt.surfaceIds = {4, 3};
  model.quilts = {quilt};
  tk::Layer layer5;
  layer5.id = 5;
  layer5.displayStatus = 3;
  // Feature 11 sits on both layers, quilt 20 on this one only and feature 10 on neither, which
  // gives the layer test lists of two, one and no layers.
  layer5.items = {{PROTK_ITEM_FEATURE, 11}, {PROTK_ITEM_QUILT, 20}};
  tk::Layer layer6;
  layer6.id = 6;
  layer6.displayStatus = -1;
  layer6.items = {{PROTK_ITEM_FEATURE, 11}};
  model.layers = {layer5, layer6};
  return model;
}

// The callbacks reach this record through the visit's void pointer. The fixture's ids are all
// positive, so the default -1 matches no surface and means that nothing stops or is skipped.
struct Visited {
  std::vector<int> ids;
  int stopAt = -1;  // the action answers PROTK_FAILED for this id
  int skip = -1;    // the filter skips this id
};

// The id is stored before the answer is chosen, so a surface that stops the visit is still in the
// list: with stopAt 1 the result is {1}, not an empty list.
ProError recordSurface(ProSurface surface, ProError status, void* data) {
  auto* visited = static_cast<Visited*>(data);
  int id = 0;
  ProSurfaceIdGet(surface, &id);
  EXPECT_EQ(status, PROTK_OK);
  visited->ids.push_back(id);
  // An answer other than PROTK_OK ends the visit and comes back as the visit's own status, which
  // the "action stops" case relies on.
  return id == visited->stopAt ? PROTK_FAILED : PROTK_OK;
}

// PROTK_SKIP keeps the surface from the action. With skip 1, surface 1 is never recorded and the
// visit still ends with PROTK_OK and the list {2}.
ProError skipSurface(ProSurface surface, void* data) {
  int id = 0;
  ProSurfaceIdGet(surface, &id);
  return id == static_cast<Visited*>(data)->skip ? PROTK_SKIP : PROTK_OK;
}

// Records the quilt first and then visits its surfaces with the same data, so one list shows the
// nesting: quilt 20 gives 20, 4, 3. The inner visit's status is returned, so a stop among the
// surfaces would end the quilt visit too.
ProError recordQuilt(ProQuilt quilt, ProError, void* data) {
  int id = 0;
  ProQuiltIdGet(quilt, &id);
  static_cast<Visited*>(data)->ids.push_back(id);
  return ProQuiltSurfaceVisit(quilt, recordSurface, nullptr, data);
}

TEST_F(GeometryTest, OutlineIsTheModelsBoxOrFails) {
  ProMdl model = tk::session().addModel(bracket());
  ProOutline box = {};
  ASSERT_EQ(ProSolidOutlineGet(model, box), PROTK_OK);
  EXPECT_EQ(box[0][2], -3);
  EXPECT_EQ(box[1][1], 5);
  // The outline is optional in the record. Without one the model is still a valid handle, so the
  // answer is PROTK_FAILED and not PROTK_BAD_INPUTS.
  tk::Model without = bracket();
  without.outline.reset();
  EXPECT_EQ(ProSolidOutlineGet(tk::session().addModel(without), box), PROTK_FAILED);
}

// A solid's surface visit must leave out surfaces 3 and 4, since they belong to the quilt and are
// reached only by visiting it.
TEST_F(GeometryTest, VisitsGiveOwnSurfacesAndQuiltSurfacesApart) {
  ProMdl model = tk::session().addModel(bracket());
  struct Case {
    const char* name;
    Visited visited;
    ProError status;
    std::vector<int> ids;
  } cases[] = {
      {"all own surfaces", {}, PROTK_OK, {1, 2}},
      {"filter skips", {{}, -1, 1}, PROTK_OK, {2}},
      {"action stops", {{}, 1, -1}, PROTK_FAILED, {1}},
  };
  // The cases are not const because each visit writes the ids it meets into the case's own
  // Visited.
  for (Case& c : cases) {
    EXPECT_EQ(ProSolidSurfaceVisit(model, recordSurface, skipSurface, &c.visited), c.status)
        << c.name;
    EXPECT_EQ(c.visited.ids, c.ids) << c.name;
  }
  Visited quilts;
  EXPECT_EQ(ProSolidQuiltVisit(model, recordQuilt, nullptr, &quilts), PROTK_OK);
  EXPECT_EQ(quilts.ids, (std::vector<int>{20, 4, 3}));  // the quilt's own order
}

TEST_F(GeometryTest, GeometryItemsLeadToTheirFeaturesAndFlags) {
  ProMdl model = tk::session().addModel(bracket());
  struct Case {
    // This is an index into the model's surfaces, not an id: index 1 stands for surface 2 of
    // feature 11.
    int surfaceIndex;  // -1: the quilt
    int featureId, status, type, inactive, hidden;
  } cases[] = {
      {0, 10, 0, 0, 0, 0},
      {1, 11, 2, 0, 1, 0},
      {-1, 12, 0, PROTK_FEAT_DATUM_QUILT, 0, 1},
  };
  for (const Case& c : cases) {
    ProGeomitem item{};
    if (c.surfaceIndex >= 0) {
      // The handle is the address of the surface inside the held model. The same surface in the
      // record that bracket() returned would have another address.
      ASSERT_EQ(ProSurfaceToGeomitem(model, &model->surfaces[c.surfaceIndex], &item), PROTK_OK);
      EXPECT_EQ(item.type, PROTK_ITEM_SURFACE);
    } else {
      ASSERT_EQ(ProQuiltToGeomitem(model, &model->quilts[0], &item), PROTK_OK);
      EXPECT_EQ(item.type, PROTK_ITEM_QUILT);
    }
    ProFeature feature{};
    // Starting at -1 makes an output that was never written differ from the expected 0.
    int status = -1, type = -1, inactive = -1, hidden = -1;
    // The later calls read the feature filled in here, so the case cannot go on if this fails.
    ASSERT_EQ(ProGeomitemFeatureGet(&item, &feature), PROTK_OK);
    EXPECT_EQ(feature.type, PROTK_ITEM_FEATURE);
    EXPECT_EQ(feature.id, c.featureId);
    EXPECT_EQ(feature.owner, model);
    EXPECT_EQ(ProFeatureStatusGet(&feature, &status), PROTK_OK);
    EXPECT_EQ(ProFeatureTypeGet(&feature, &type), PROTK_OK);
    EXPECT_EQ(ProGeomitemIsInactive(&item, &inactive), PROTK_OK);
    EXPECT_EQ(ProModelitemIsHidden(&item, &hidden), PROTK_OK);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(inactive, c.inactive);
    EXPECT_EQ(hidden, c.hidden);
  }
  // Hidden belongs to the item that is asked. Surface 2 answers 0 in the table above although its
  // feature 11 is hidden, while feature 11 itself answers 1.
  ProFeature feature{PROTK_ITEM_FEATURE, 11, model};
  int hidden = 0;
  EXPECT_EQ(ProModelitemIsHidden(&feature, &hidden), PROTK_OK);
  EXPECT_EQ(hidden, 1);
}

TEST_F(GeometryTest, ItemsOfMissingFeaturesOrOtherModelsAreRefused) {
  tk::Model record = bracket();
  // No feature of the model has the id 99. The surface still becomes an item, and only the step
  // from the item to its feature fails.
  record.surfaces[0].featureId = 99;
  ProMdl model = tk::session().addModel(record);
  ProMdl other = tk::session().addModel(bracket());
  ProGeomitem item{};
  ProFeature feature{};
  ProSurfaceToGeomitem(model, &model->surfaces[0], &item);
  EXPECT_EQ(ProGeomitemFeatureGet(&item, &feature), PROTK_NOT_FOUND);
  ProFeature missing{PROTK_ITEM_FEATURE, 99, model};
  int status = -1;
  EXPECT_EQ(ProFeatureStatusGet(&missing, &status), PROTK_NOT_FOUND);
  // A failed query leaves its output alone, so the -1 from before the call is still there.
  EXPECT_EQ(status, -1);

  // The surface is held by the session but by the first model. Naming the second one as owner is
  // refused, although that model has a surface with the same id.
  EXPECT_EQ(ProSurfaceToGeomitem(other, &model->surfaces[0], &item), PROTK_BAD_INPUTS);
  // This surface lives on the test's stack and was never added to the session, so its address is
  // no handle the session knows.
  tk::Surface stray;
  int id = 0;
  EXPECT_EQ(ProSurfaceIdGet(&stray, &id), PROTK_BAD_INPUTS);
  // Two faults match the two PROTK_BAD_INPUTS answers, so the PROTK_NOT_FOUND answers add none.
  // The fixture ends by expecting no fault, so a test that provokes some has to take them.
  EXPECT_EQ(tk::session().takeFaults().size(), 2u);
}

TEST_F(GeometryTest, LayerItemsHaveTheirStatusAndTheirLayers) {
  ProMdl model = tk::session().addModel(bracket());
  struct Case {
    int type, id;
    ProError status;
    int layerStatus;
    std::vector<int> layers;
    std::vector<int> displays;
  } cases[] = {
      {PROTK_ITEM_FEATURE, 10, PROTK_OK, 1, {}, {}},
      {PROTK_ITEM_FEATURE, 11, PROTK_OK, 0, {5, 6}, {3, -1}},
      {PROTK_ITEM_QUILT, 20, PROTK_OK, 0, {5}, {3}},
      {PROTK_ITEM_FEATURE, 77, PROTK_NOT_FOUND, -9, {}, {}},
  };
  for (const Case& c : cases) {
    ProLayerItem item{};
    // Making the item does not check that it exists: feature 77 passes here, and only the status
    // query below answers PROTK_NOT_FOUND.
    ASSERT_EQ(ProLayerItemInit(c.type, c.id, model, &item), PROTK_OK);
    // The value -9 is no status used in the table. The row for feature 77 expects it back, which
    // shows that a failed query writes nothing.
    int layerStatus = -9;
    EXPECT_EQ(ProLayeritemStatusGet(&item, nullptr, &layerStatus), c.status) << c.id;
    EXPECT_EQ(layerStatus, c.layerStatus) << c.id;

    ProLayer* layers = nullptr;
    ProError found = ProLayeritemLayersGet(nullptr, &item, &layers);
    // An existing item on no layer and an item that does not exist get the same answer,
    // PROTK_NOT_FOUND with a null array. There is nothing to free, so the case ends here.
    if (c.layers.empty()) {
      EXPECT_EQ(found, PROTK_NOT_FOUND) << c.id;
      EXPECT_EQ(layers, nullptr);
      continue;
    }
    ASSERT_EQ(found, PROTK_OK) << c.id;
    int count = 0;
    ProArraySizeGet(layers, &count);
    // The loop below uses the returned count to index the expected lists, so a different count
    // must stop the test first.
    ASSERT_EQ(count, static_cast<int>(c.layers.size()));
    for (int i = 0; i < count; ++i) {
      ProLayer copy = layers[i];
      int display = 0;
      EXPECT_EQ(copy.id, c.layers[i]);
      EXPECT_EQ(ProLayerDisplaystatusGet(&copy, &display), PROTK_OK);
      EXPECT_EQ(display, c.displays[i]);
    }
    // The array belongs to the caller. Left unfreed, it would still be outstanding when the
    // fixture checks at the end.
    ProArrayFree(&layers);
  }
}

// A quarter cylinder of radius 2 along z from 0 to 3: a rational quadratic arc in u, a line in v.
tk::BsplineSurface quarterCylinder() {
  // Each knot vector needs as many entries as there are points in its direction, plus the degree,
  // plus 1: in u 3 + 2 + 1 = 6, in v 2 + 1 + 1 = 4. The spoiled shapes further down break this and
  // similar rules one at a time.
  tk::BsplineSurface shape;
  shape.uDegree = 2;
  shape.vDegree = 1;
  shape.uKnots = {0, 0, 0, 1, 1, 1};
  shape.vKnots = {0, 0, 1, 1};
  // For a 90 degree arc the middle weight is the cosine of 45 degrees. At u = 0.5 it gives x = y =
  // (0.5 + 0.7071) / 0.8536 = 1.4142, which is exactly at radius 2. Another weight would bend the
  // arc off the circle.
  const double w = std::sqrt(0.5);
  // The v index runs fastest: the first two points are the ends of the line at u = 0, and the next
  // two are the middle control points. The weights below follow the same order.
  shape.points = {{2, 0, 0}, {2, 0, 3}, {2, 2, 0}, {2, 2, 3}, {0, 2, 0}, {0, 2, 3}};
  shape.weights = {1, 1, w, w, 1, 1};
  return shape;
}

// A flat square of side 1 at z = 0: bilinear, one knot span each way.
tk::BsplineSurface square() {
  // The degrees and weights keep their defaults. Four knots with two points each way fit only
  // degree 1, since 2 + 1 + 1 = 4.
  tk::BsplineSurface shape;
  shape.uKnots = {0, 0, 1, 1};
  shape.vKnots = {0, 0, 1, 1};
  shape.points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  return shape;
}

// A plain copy of the host's arrays, so that tests can compare them after everything is freed. The
// status and the tessellated flag are separate because the host can answer PROTK_OK and still give
// no tessellation.
struct Mesh {
  ProError status = PROTK_OK;
  bool tessellated = false;
  std::vector<std::array<double, 3>> vertices, normals;
  std::vector<std::array<double, 2>> params;
  std::vector<std::array<int, 3>> facets;
  ProError paramsStatus = PROTK_OK;
};

// Tessellates the model's first surface at the chord height, with or without a projection, and
// gives every array back.
Mesh tessellate(ProMdl model, double chordHeight, bool projection = true) {
  Mesh mesh;
  ProSurfaceTessellationInput input = nullptr;
  EXPECT_EQ(ProSurfacetessellationinputAlloc(&input), PROTK_OK);
  // The answer is not checked because one case passes -0.1 on purpose and looks for the refusal in
  // the tessellation's status.
  ProSurfacetessellationinputChordheightSet(input, chordHeight);
  if (projection) {
    EXPECT_EQ(
        ProSurfacetessellationinputUvprojectionSet(input, PROTK_UV_PROJECTION_SURFACE, nullptr),
        PROTK_OK);
  }
  ProTessellation t = nullptr;
  mesh.status = ProSurfaceTessellationGet(&model->surfaces[0], input, &t);
  // The input is freed before the early return below, so it is released whether or not there is a
  // tessellation.
  EXPECT_EQ(ProSurfacetessellationinputFree(input), PROTK_OK);
  if (!t) return mesh;
  mesh.tessellated = true;
  ProVector* vertices = nullptr;
  ProVector* normals = nullptr;
  ProUvParam* params = nullptr;
  ProTriangle* facets = nullptr;
  int n = 0;
  // A getter may have nothing to give, as when the surface has no facets. The size is asked only
  // after the getter succeeded, and otherwise the copy stays empty.
  if (ProTessellationVerticesGet(t, &vertices) == PROTK_OK &&
      ProArraySizeGet(vertices, &n) == PROTK_OK)
    for (int i = 0; i < n; ++i)
      mesh.vertices.push_back({vertices[i][0], vertices[i][1], vertices[i][2]});
  if (ProTessellationNormalsGet(t, &normals) == PROTK_OK &&
      ProArraySizeGet(normals, &n) == PROTK_OK)
    for (int i = 0; i < n; ++i)
      mesh.normals.push_back({normals[i][0], normals[i][1], normals[i][2]});
  // This status is kept because a tessellation made without a projection has no parameters, and
  // the tests check how that is reported.
  mesh.paramsStatus = ProTessellationParamsGet(t, &params);
  if (mesh.paramsStatus == PROTK_OK && ProArraySizeGet(params, &n) == PROTK_OK)
    for (int i = 0; i < n; ++i) mesh.params.push_back({params[i][0], params[i][1]});
  if (ProTessellationFacetsGet(t, &facets) == PROTK_OK && ProArraySizeGet(facets, &n) == PROTK_OK)
    for (int i = 0; i < n; ++i) mesh.facets.push_back({facets[i][0], facets[i][1], facets[i][2]});
  // Each getter's array is the caller's own and has to be freed apart from the tessellation.
  // Pointers that are still null were never filled and are skipped.
  for (void** array : {reinterpret_cast<void**>(&vertices), reinterpret_cast<void**>(&normals),
                       reinterpret_cast<void**>(&params), reinterpret_cast<void**>(&facets)})
    if (*array) ProArrayFree(array);
  EXPECT_EQ(ProTessellationFree(t), PROTK_OK);
  return mesh;
}

// The surface is the model's only one, so it is surfaces[0], the one that tessellate() reads.
ProMdl modelWith(const tk::Surface& surface) {
  tk::Model model;
  model.surfaces = {surface};
  return tk::session().addModel(model);
}

TEST_F(GeometryTest, CurvedSurfacesGetFinerForSmallerChordHeights) {
  tk::Surface curved = surfaceOf(1, 10);
  curved.shape = quarterCylinder();
  ProMdl model = modelWith(curved);
  // Starting at 0 makes the first pass demand at least one facet. Each later pass must have more
  // than the one before.
  size_t previous = 0;
  for (double h : {0.5, 0.05, 0.005, 0.0005}) {
    Mesh mesh = tessellate(model, h);
    ASSERT_TRUE(mesh.tessellated) << h;
    EXPECT_GT(mesh.facets.size(), previous) << h;
    previous = mesh.facets.size();
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.params.size(), mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const auto& p = mesh.vertices[i];
      const auto& n = mesh.normals[i];
      // The tolerance is far below any chord height used here. Vertices must lie on the surface
      // itself, and only the flat facets between them may stray from it.
      EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-12) << h;                     // on the cylinder
      // For a unit normal along the radius the dot product with a point at radius 2 is 2 or -2.
      // The absolute value accepts normals that point inwards as well as outwards.
      EXPECT_NEAR(std::fabs(n[0] * p[0] + n[1] * p[1]) / 2.0, 1.0, 1e-6) << h;  // radial
      // The height is linear in v, so the parameter can be checked against the vertex: v = 0.5
      // belongs to z = 1.5.
      EXPECT_NEAR(p[2], 3.0 * mesh.params[i][1], 1e-12);
    }
    // Facets hold vertex indexes counted from 0. The cast turns a negative index into a huge
    // number, so the one comparison catches both ends of the range.
    for (const auto& f : mesh.facets)
      for (int k : f) EXPECT_LT(size_t(k), mesh.vertices.size());
  }
}

TEST_F(GeometryTest, FlatSurfacesKeepOneCellPerKnotSpan) {
  tk::Surface flat = surfaceOf(1, 10);
  flat.shape = square();
  ProMdl model = modelWith(flat);
  // A flat cell has no chord error, so a height of 0.00001 must not split it any further than a
  // height of 1.0.
  for (double h : {1.0, 0.00001}) {
    Mesh mesh = tessellate(model, h);
    EXPECT_EQ(mesh.vertices,
              (std::vector<std::array<double, 3>>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));
    // Both triangles share the diagonal from vertex 0 to vertex 3 and run counterclockwise seen
    // from above. For example 0, 2, 3 goes from (0, 0) to (1, 0) to (1, 1).
    EXPECT_EQ(mesh.facets, (std::vector<std::array<int, 3>>{{0, 2, 3}, {0, 3, 1}}));
  }
}

TEST_F(GeometryTest, TessellationAnswersAsTheSurfaceSays) {
  tk::Mesh given;
  given.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // One normal for three vertices is deliberate: the table expects 1 normal back, so an explicit
  // mesh is handed out as given and not filled up to one normal per vertex.
  given.normals = {{0, 0, 1}};
  given.params = {{0, 0}, {1, 0}, {0, 1}};
  given.facets = {{0, 1, 2}};
  struct Case {
    const char* name;
    double chordHeight;
    bool projection;
    // Changes the surface after it got the explicit mesh, so a case can set limits or take the
    // mesh away again. A plain function pointer is enough because the lambdas capture nothing.
    void (*shape)(tk::Surface&);
    ProError status;
    bool tessellated;
    size_t vertices, normals, params, facets;
  } cases[] = {
      {"explicit mesh", 0.1, true, [](tk::Surface&) {}, PROTK_OK, true, 3, 1, 3, 1},
      {"no projection: no parameters", 0.1, false, [](tk::Surface&) {}, PROTK_OK, true, 3, 1, 0, 1},
      {"too fine", 0.001, true, [](tk::Surface& s) { s.tessellation.minChordHeight = 0.01; },
       PROTK_FAILED, false, 0, 0, 0, 0},
      {"too coarse, own status", 0.1, true,
       [](tk::Surface& s) {
         // The case asks for 0.1, above this limit of 0.05, so it fails. The status set next
         // replaces the PROTK_FAILED that the "too fine" case gets.
         s.tessellation.maxChordHeight = 0.05;
         s.tessellation.failStatus = PROTK_BAD_CONTEXT;
       },
       PROTK_BAD_CONTEXT, false, 0, 0, 0, 0},
      {"status 0 without a tessellation", 0.1, true,
       [](tk::Surface& s) { s.tessellation.succeedWithoutResult = true; }, PROTK_OK, false, 0, 0, 0,
       0},
      {"no facets or normals", 0.1, true,
       [](tk::Surface& s) { s.tessellation.withFacets = s.tessellation.withNormals = false; },
       PROTK_OK, true, 3, 0, 3, 0},
      {"no chord height the host can meet", -0.1, true, [](tk::Surface&) {}, PROTK_BAD_INPUTS,
       false, 0, 0, 0, 0},
      {"no mesh and no shape", 0.1, true, [](tk::Surface& s) { s.mesh.reset(); }, PROTK_FAILED,
       false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    tk::Surface surface = surfaceOf(1, 10);
    surface.mesh = given;
    c.shape(surface);
    Mesh mesh = tessellate(modelWith(surface), c.chordHeight, c.projection);
    EXPECT_EQ(mesh.status, c.status) << c.name;
    EXPECT_EQ(mesh.tessellated, c.tessellated) << c.name;
    EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
    EXPECT_EQ(mesh.normals.size(), c.normals) << c.name;
    EXPECT_EQ(mesh.params.size(), c.params) << c.name;
    EXPECT_EQ(mesh.facets.size(), c.facets) << c.name;
    // Missing parameters are reported as PROTK_NOT_FOUND and not as an empty array, a difference
    // that the count of 0 alone would not show.
    if (c.tessellated && !c.projection) {
      EXPECT_EQ(mesh.paramsStatus, PROTK_NOT_FOUND) << c.name;
    }
  }
}

// Every case starts from the valid quarter cylinder and spoils one thing, so a failure points at a
// single rule. The surface has no explicit mesh that could answer in place of the shape.
TEST_F(GeometryTest, MalformedShapesAreNotTessellated) {
  struct Case {
    const char* name;
    void (*spoil)(tk::BsplineSurface&);
  } cases[] = {
      {"a point missing", [](tk::BsplineSurface& s) { s.points.pop_back(); }},
      {"knots out of order", [](tk::BsplineSurface& s) { s.uKnots = {0, 0, 0, 1, 0.5, 1}; }},
      {"empty domain",
       [](tk::BsplineSurface& s) {
         // The count of 4 still fits the degree and the points. Only the range is wrong, as it
         // runs from 0 to 0.
         s.vKnots = {0, 0, 0, 0};
       }},
      {"too few knots",
       [](tk::BsplineSurface& s) {
         // The vector is in order but has 2 knots where degree 2 and three points need 6.
         s.uKnots = {0, 1};
       }},
      {"a weight of 0", [](tk::BsplineSurface& s) { s.weights[2] = 0; }},
      {"weights missing", [](tk::BsplineSurface& s) { s.weights.pop_back(); }},
      {"degree 0", [](tk::BsplineSurface& s) { s.vDegree = 0; }},
  };
  for (const Case& c : cases) {
    tk::Surface surface = surfaceOf(1, 10);
    surface.shape = quarterCylinder();
    c.spoil(surface.shape);
    Mesh mesh = tessellate(modelWith(surface), 0.01);
    EXPECT_EQ(mesh.status, PROTK_FAILED) << c.name;
    EXPECT_FALSE(mesh.tessellated) << c.name;
  }
}

TEST_F(GeometryTest, TessellationRecordsAreAccountedFor) {
  tk::Surface flat = surfaceOf(1, 10);
  flat.shape = square();
  ProMdl model = modelWith(flat);
  ProSurfaceTessellationInput input = nullptr;
  ProSurfacetessellationinputAlloc(&input);
  ProSurfacetessellationinputChordheightSet(input, 0.1);
  ProTessellation t = nullptr;
  ASSERT_EQ(ProSurfaceTessellationGet(&model->surfaces[0], input, &t), PROTK_OK);
  // The two blocks are the input and the tessellation, both still owned by the test.
  EXPECT_EQ(tk::session().outstanding().size(), 2u);

  ProVector* vertices = nullptr;
  ProTessellationVerticesGet(t, &vertices);
  EXPECT_EQ(ProTessellationFree(t), PROTK_OK);
  EXPECT_NE(ProTessellationFree(t), PROTK_OK);  // twice
  EXPECT_EQ(ProTessellationFacetsGet(t, nullptr), PROTK_BAD_INPUTS);
  ProTriangle* facets = nullptr;
  EXPECT_EQ(ProTessellationFacetsGet(t, &facets), PROTK_BAD_INPUTS);                   // freed
  // The handle is valid but belongs to an input. The refusal must leave that input alone, because
  // it is still freed properly below.
  EXPECT_NE(ProTessellationFree(reinterpret_cast<ProTessellation>(input)), PROTK_OK);  // wrong kind
  EXPECT_EQ(ProArrayFree(&vertices), PROTK_OK);  // the arrays outlive their tessellation
  EXPECT_EQ(ProSurfacetessellationinputFree(input), PROTK_OK);
  // Four calls above are refused but only three faults are recorded, so not every refusal counts
  // as a fault.
  EXPECT_EQ(tk::session().takeFaults().size(), 3u);
}

}  // namespace
