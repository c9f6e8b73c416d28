/*
 * Turns the JSON text of a model file into a ModelFile, and that into models of the session. A
 * ModelReader reads each model on its own, checking ids within that model and setting aside its
 * references to other models. Once all names are known, readDocument resolves those references to
 * indices, works out a load order and checks the simprep paths. Faults are raised as InputError
 * naming the place, before the session is touched. Only loadModelFile changes the session, and it
 * relies on the load order so that a placed model has its handle before the models that place it.
 */
#include "platform/host/model_file.h"

#include <algorithm>
#include <map>

#include "platform/host/input_error.h"
#include "platform/host/json_document.h"
#include "platform/host/json_field.h"
#include "platform/toolkit/pro_features.h"
#include "platform/toolkit/pro_layers.h"
#include "platform/toolkit/pro_simprep.h"
#include "platform/toolkit/session/session_utf8.h"

namespace host {

namespace {

// ---- The host's numbers by name -----------------------------------------------------------------

const NumberNames kFeatureTypes = {{"component", PROTK_FEAT_COMPONENT},
                                   {"datumQuilt", PROTK_FEAT_DATUM_QUILT}};
const NumberNames kFeatureStatuses = {{"active", PROTK_FEAT_ACTIVE}};
const NumberNames kLayerItemStatuses = {{"shown", PROTK_LAYER_ITEM_SHOWN},
                                        {"hidden", PROTK_LAYER_ITEM_HIDDEN}};
const NumberNames kLayerDisplayStatuses = {{"displayed", PROTK_LAYER_DISPLAYED},
                                           {"isolated", PROTK_LAYER_ISOLATED}};
const NumberNames kTraversals = {{"outer", 1}, {"inner", -1}};
const NumberNames kCurveKinds = {{"bspline", tk::kCurveBspline}};
const NumberNames kSimprepRules = {{"include", PROTK_SIMPREP_RULE_INCLUDE}};
const NumberNames kSimprepActions = {{"reverse", PROTK_SIMPREP_REVERSE},
                                     {"exclude", PROTK_SIMPREP_EXCLUDE}};

// ---- Plain values -------------------------------------------------------------------------------

tk::Matrix matrixOf(const JsonField& field) {
  // The copy below runs for as long as the list does, not the matrix, so it depends on the count
  // of 16 asked for here.
  const std::vector<double> numbers = field.values<double>(16);
  tk::Matrix matrix;
  std::copy(numbers.begin(), numbers.end(), matrix.begin());
  return matrix;
}

tk::Appearance appearanceOf(const JsonField& field) {
  field.expectObject({"rgb", "factor"});
  const std::vector<double> rgb = field.at("rgb").values<double>(3);
  return tk::Appearance{field.numberOr("factor", 1.0), rgb[0], rgb[1], rgb[2]};
}

// A missing key gives nullopt, which keeps "no appearance given" apart from an appearance with
// default values.
std::optional<tk::Appearance> optionalAppearance(const JsonField& owner, const char* key) {
  std::optional<JsonField> field = owner.find(key);
  if (!field) return std::nullopt;
  return appearanceOf(*field);
}

// A missing list reads the same as an empty one, so callers can loop without a test of their own.
std::vector<JsonField> listOf(const JsonField& owner, const char* key) {
  std::optional<JsonField> field = owner.find(key);
  return field ? field->elements() : std::vector<JsonField>{};
}

// Ids of one kind of item of a model: each once.
class Ids {
 public:
  explicit Ids(const char* list) : list_(list) {}
  void add(const JsonField& item, int id) {
    // Since a duplicate is refused at once, the size before the insert is also the item's position
    // in its list. For the ids 5, 9, 5 the third insert finds 5 at position 0, and the message
    // points back to element [0].
    auto [at, added] = index_.emplace(id, index_.size());
    if (!added)
      item.at("id").fail("the id of " + list_ + "[" + std::to_string(at->second) + "] too");
  }
  bool has(int id) const { return index_.count(id) != 0; }
  // Checks a reference from elsewhere in the model. It sees only the ids added so far, so the list
  // referred to must have been read before.
  void require(const JsonField& field, int id, const char* what) const {
    if (!has(id))
      field.fail(std::to_string(id) + " names no " + what + " of the model (" + list_ + ")");
  }

 private:
  std::string list_;
  std::map<int, size_t> index_;
};

// Knots that never go down; the reason when they do.
void requireKnots(const JsonField& field, const std::vector<double>& knots) {
  // Equal neighbours are allowed, since repeated knots are normal in a B-spline: 0, 0, 1, 1
  // passes, while 0, 1, 0.5 fails at knot 2. Lists of fewer than two knots pass.
  for (size_t i = 1; i < knots.size(); ++i)
    if (knots[i] < knots[i - 1])
      field.fail("knot " + std::to_string(i) + " is smaller than the one before it");
}

void requireDegree(const JsonField& field, int degree) {
  // Callers cast the degree to size_t in their size sums after this check; a negative one would
  // wrap to a huge number there.
  if (degree < 1) field.fail("must be at least 1, not " + std::to_string(degree));
}

void requireWeights(const JsonField& field, const std::vector<double>& weights, size_t points) {
  if (weights.size() != points)
    field.fail("holds " + std::to_string(weights.size()) + " weights for " +
               std::to_string(points) + " control points");
  // Written as a negated comparison so that NaN is refused too; weight <= 0 would let it through.
  for (double weight : weights)
    if (!(weight > 0)) field.fail("holds a weight that is not positive");
}

// ---- Geometry -----------------------------------------------------------------------------------

// Control points run with v fastest: (u knots - u degree - 1) x (v knots - v degree - 1).
tk::BsplineSurface bsplineOf(const JsonField& field) {
  field.expectObject({"uDegree", "vDegree", "uKnots", "vKnots", "weights", "points"});
  tk::BsplineSurface shape;
  shape.uDegree = field.at("uDegree").integer();
  requireDegree(field.at("uDegree"), shape.uDegree);
  shape.vDegree = field.at("vDegree").integer();
  requireDegree(field.at("vDegree"), shape.vDegree);
  shape.uKnots = field.at("uKnots").values<double>();
  shape.vKnots = field.at("vKnots").values<double>();
  shape.points = field.at("points").tuples<double, 3>();
  // Number of control points in u and in v, filled by the loop below from the knots and the degree
  // of each direction.
  size_t counts[2] = {0, 0};
  const struct {
    const char* key;
    int degree;
    const std::vector<double>& knots;
  } directions[] = {{"uKnots", shape.uDegree, shape.uKnots},
                    {"vKnots", shape.vDegree, shape.vKnots}};
  for (int d = 0; d < 2; ++d) {
    const auto& direction = directions[d];
    // The least is degree + 1 knots for each end, which leaves degree + 1 control points. Degree 3
    // needs 2 * 3 + 2 = 8 knots, and 8 - 3 - 1 = 4 points. Checking this first also keeps the
    // unsigned subtraction below from wrapping.
    const size_t least = 2 * size_t(direction.degree) + 2;
    if (direction.knots.size() < least)
      field.at(direction.key)
          .fail("holds " + std::to_string(direction.knots.size()) + " knots; degree " +
                std::to_string(direction.degree) + " needs at least " + std::to_string(least));
    requireKnots(field.at(direction.key), direction.knots);
    counts[d] = direction.knots.size() - size_t(direction.degree) - 1;
  }
  // The grid must be filled exactly. With v fastest, point (i, j) sits at i * counts[1] + j, so a
  // wrong total would shift or overrun the rows.
  if (shape.points.size() != counts[0] * counts[1])
    field.at("points").fail("holds " + std::to_string(shape.points.size()) +
                            " control points; the knots and degrees make " +
                            std::to_string(counts[0]) + " x " + std::to_string(counts[1]));
  // Without weights the list stays empty. When given, there must be one per control point, in the
  // same order as the points.
  if (std::optional<JsonField> weights = field.find("weights")) {
    shape.weights = weights->values<double>();
    requireWeights(*weights, shape.weights, shape.points.size());
  }
  return shape;
}

tk::Mesh meshOf(const JsonField& field) {
  field.expectObject({"vertices", "normals", "params", "triangles"});
  tk::Mesh mesh;
  mesh.vertices = field.at("vertices").tuples<double, 3>();
  const size_t vertices = mesh.vertices.size();
  // Normals and params are matched to vertices by index, so a list that is present must be as long
  // as the vertex list.
  auto perVertex = [&](const JsonField& list, size_t count) {
    if (count != vertices)
      list.fail("holds " + std::to_string(count) + " entries for " + std::to_string(vertices) +
                " vertices");
  };
  if (std::optional<JsonField> normals = field.find("normals")) {
    mesh.normals = normals->tuples<double, 3>();
    perVertex(*normals, mesh.normals.size());
  }
  if (std::optional<JsonField> params = field.find("params")) {
    mesh.params = params->tuples<double, 2>();
    perVertex(*params, mesh.params.size());
  }
  const JsonField triangles = field.at("triangles");
  mesh.facets = triangles.tuples<int, 3>();
  for (size_t i = 0; i < mesh.facets.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      // The sign is tested before the cast, because a negative index turned into size_t would be
      // reported or compared as a huge one. The failure is raised on the single index, so the
      // message gives its exact place.
      const int index = mesh.facets[i][k];
      if (index < 0 || size_t(index) >= vertices)
        triangles[i][k].fail(std::to_string(index) + " names no vertex (the mesh has " +
                             std::to_string(vertices) + ")");
    }
  return mesh;
}

tk::TessellationBehaviour tessellationOf(const JsonField& field) {
  field.expectObject({"minChordHeight", "maxChordHeight", "failStatus", "noResult", "withhold"});
  tk::TessellationBehaviour behaviour;
  // A key that is left out keeps the value TessellationBehaviour starts with, so the defaults live
  // in that type and not here.
  behaviour.minChordHeight = field.numberOr("minChordHeight", behaviour.minChordHeight);
  behaviour.maxChordHeight = field.numberOr("maxChordHeight", behaviour.maxChordHeight);
  behaviour.failStatus = field.integerOr("failStatus", behaviour.failStatus);
  behaviour.succeedWithoutResult = field.flagOr("noResult", false);
  for (const JsonField& array : listOf(field, "withhold")) {
    const std::string name = array.text();
    // Picks the flag that belongs to the named array, which is then cleared; arrays not listed
    // keep their initial flag. Naming the same array twice has no further effect.
    bool* handed = name == "vertices"    ? &behaviour.withVertices
                   : name == "normals"   ? &behaviour.withNormals
                   : name == "params"    ? &behaviour.withParams
                   : name == "triangles" ? &behaviour.withFacets
                                         : nullptr;
    if (!handed)
      array.fail("must be \"vertices\", \"normals\", \"params\" or \"triangles\", not " +
                 quoted(name));
    *handed = false;
  }
  return behaviour;
}

// A curve of an edge side in (u, v); its points are [u, v].
tk::Curve curveOf(const JsonField& field) {
  field.expectObject({"kind", "degree", "knots", "weights", "points"});
  tk::Curve curve;
  curve.kind = field.hostNumberOr("kind", kCurveKinds, tk::kCurveBspline);
  // A curve of another kind may come without knots, and then only its kind is kept. If it does
  // have knots, it is read and checked like a B-spline.
  if (curve.kind != tk::kCurveBspline && !field.find("knots")) return curve;
  curve.degree = field.at("degree").integer();
  requireDegree(field.at("degree"), curve.degree);
  curve.knots = field.at("knots").values<double>();
  requireKnots(field.at("knots"), curve.knots);
  for (const auto& uv : field.at("points").tuples<double, 2>())
    curve.points.push_back({uv[0], uv[1], 0.0});
  // A curve of degree p needs at least p + 1 control points, and exactly points + p + 1 knots.
  // Degree 3 with 5 points needs 5 + 4 = 9 knots.
  const size_t least = size_t(curve.degree) + 1;
  if (curve.points.size() < least)
    field.at("points").fail("holds " + std::to_string(curve.points.size()) +
                            " control points; degree " + std::to_string(curve.degree) +
                            " needs at least " + std::to_string(least));
  if (curve.knots.size() != curve.points.size() + least)
    field.at("knots").fail("holds " + std::to_string(curve.knots.size()) + " knots; " +
                           std::to_string(curve.points.size()) + " control points of degree " +
                           std::to_string(curve.degree) + " need " +
                           std::to_string(curve.points.size() + least));
  if (std::optional<JsonField> weights = field.find("weights")) {
    curve.weights = weights->values<double>();
    requireWeights(*weights, curve.weights, curve.points.size());
  }
  return curve;
}

// ---- One model ----------------------------------------------------------------------------------

// A reference to another model or along a component path, resolved once every model is read.
struct ComponentReference {
  // Index into the model's own feature list, not a feature id.
  size_t feature = 0;
  std::string modelName;
  std::string place;  // for the message when it does not resolve
};
struct PathReference {
  // Component feature ids from the top model downwards, each belonging to the model that the one
  // before it places.
  std::vector<int> ids;
  std::string place;
};

// A model as read on its own, with the references that can be resolved only when the other models
// are known.
struct ReadModel {
  tk::Model model;
  std::vector<ComponentReference> components;
  std::vector<PathReference> simprepPaths;
};

// Reads one model object. The id sets gather what has been read so far, and the later lists are
// checked against them. The object serves for one read: the result is moved out at the end, and
// the field passed in must outlive it.
class ModelReader {
 public:
  explicit ModelReader(const JsonField& field) : field_(field) {}

  ReadModel read() {
    field_.expectObject({"name", "type", "versionStamp", "lengthUnit", "outline", "appearance",
                         "features", "surfaces", "quilts", "edges", "layers", "views", "simpreps"});
    tk::Model& model = read_.model;
    model.name = field_.at("name").name();
    const std::string type = field_.at("type").text();
    if (type != "part" && type != "assembly")
      field_.at("type").fail("must be \"part\" or \"assembly\", not " + quoted(type));
    // Set before the features are read, because readFeatures refuses components in a part.
    model.type = type == "part" ? PROTK_MDL_PART : PROTK_MDL_ASSEMBLY;
    model.versionStamp = field_.textOr("versionStamp", model.versionStamp);
    if (std::optional<JsonField> unit = field_.find("lengthUnit"))
      model.lengthUnit = tk::decodeUtf8(unit->text());
    if (std::optional<JsonField> outline = field_.find("outline")) {
      const auto corners = outline->tuples<double, 3>();
      if (corners.size() != 2)
        outline->fail("must hold 2 corners, not " + std::to_string(corners.size()));
      model.outline = std::array<tk::Point, 2>{corners[0], corners[1]};
    }
    model.appearance = optionalAppearance(field_, "appearance");
    // The order matters: surfaces refer to features and edges, quilts to features and surfaces,
    // and layers to features, quilts and surfaces. A list read too early would find its references
    // missing. Views and simpreps use none of these id sets.
    readFeatures();
    readEdges();
    readSurfaces();
    readQuilts();
    readLayers();
    readViews();
    readSimpreps();
    // The cast is needed because read_ is a member, which a plain return would copy.
    return std::move(read_);
  }

 private:
  void readFeatures() {
    for (const JsonField& item : listOf(field_, "features")) {
      item.expectObject(
          {"id", "type", "status", "hidden", "layerStatus", "component", "placement"});
      tk::Feature feature;
      feature.id = item.at("id").integer();
      features_.add(item, feature.id);
      std::optional<JsonField> component = item.find("component");
      std::optional<JsonField> placement = item.find("placement");
      // The mere presence of the component key, even with a null value, makes component the
      // default type. An explicit type wins over it, which is why requirePath tests the type
      // again.
      feature.type = item.hostNumberOr("type", kFeatureTypes, component ? PROTK_FEAT_COMPONENT : 0);
      feature.status = item.hostNumberOr("status", kFeatureStatuses, PROTK_FEAT_ACTIVE);
      feature.hidden = item.flagOr("hidden", false);
      feature.layerStatus = item.hostNumberOr("layerStatus", kLayerItemStatuses, 1);
      if (component) {
        if (read_.model.type == PROTK_MDL_PART) component->fail("a part places no components");
        // null: the placed model is not available.
        if (!component->isNull())
          read_.components.push_back(
              {read_.model.features.size(), component->text(), component->path()});
        if (placement) feature.placement = matrixOf(*placement);
      } else if (placement) {
        // Reached only without a component key. A null component may still have a placement, which
        // is kept.
        placement->fail("only a component feature has a placement");
      }
      // Added last, because the component reference above took the size of this list as the index
      // this feature is about to get.
      read_.model.features.push_back(feature);
    }
  }

  void readEdges() {
    for (const JsonField& item : listOf(field_, "edges")) {
      item.expectObject({"id", "sides"});
      tk::Edge edge;
      edge.id = item.at("id").integer();
      edges_.add(item, edge.id);
      // The two sides are kept by position: index s means the same side in surfaceIds, directions
      // and curves.
      const std::vector<JsonField> sides = item.at("sides").elements(2);
      for (int s = 0; s < 2; ++s) {
        sides[s].expectObject({"surface", "direction", "curve"});
        // The surface of a side is not looked up: it may lie beyond the model's own (0: none).
        edge.surfaceIds[s] = sides[s].integerOr("surface", 0);
        // A side without a direction gets 0, as a side without a surface does.
        edge.directions[s] = sides[s].integerOr("direction", 0);
        if (std::optional<JsonField> curve = sides[s].find("curve"))
          edge.curves[s] = curveOf(*curve);
      }
      read_.model.edges.push_back(edge);
    }
  }

  void readSurfaces() {
    for (const JsonField& item : listOf(field_, "surfaces")) {
      item.expectObject({"id", "feature", "interfaceId", "inactive", "appearance", "bspline",
                         "contours", "mesh", "tessellation"});
      tk::Surface surface;
      surface.id = item.at("id").integer();
      surfaces_.add(item, surface.id);
      surface.featureId = item.at("feature").integer();
      // Every surface must belong to a feature of this same model; the key has no default.
      features_.require(item.at("feature"), surface.featureId, "feature");
      if (std::optional<JsonField> id = item.find("interfaceId"))
        surface.interfaceId = id->integer();
      surface.inactive = item.flagOr("inactive", false);
      surface.appearance = optionalAppearance(item, "appearance");
      if (std::optional<JsonField> shape = item.find("bspline")) surface.shape = bsplineOf(*shape);
      for (const JsonField& loop : listOf(item, "contours")) {
        loop.expectObject({"traversal", "edges"});
        tk::Contour contour;
        contour.traversal = loop.hostNumberOr("traversal", kTraversals, 1);
        // The field is kept next to the plain ids so that an unknown edge is reported at its own
        // element and not at the whole list.
        const JsonField edgeIds = loop.at("edges");
        contour.edgeIds = edgeIds.values<int>();
        for (size_t e = 0; e < contour.edgeIds.size(); ++e)
          edges_.require(edgeIds[e], contour.edgeIds[e], "edge");
        surface.contours.push_back(contour);
      }
      if (std::optional<JsonField> mesh = item.find("mesh")) surface.mesh = meshOf(*mesh);
      if (std::optional<JsonField> behaviour = item.find("tessellation"))
        surface.tessellation = tessellationOf(*behaviour);
      read_.model.surfaces.push_back(surface);
    }
  }

  void readQuilts() {
    for (const JsonField& item : listOf(field_, "quilts")) {
      item.expectObject({"id", "feature", "hidden", "layerStatus", "surfaces"});
      tk::Quilt quilt;
      quilt.id = item.at("id").integer();
      quilts_.add(item, quilt.id);
      quilt.featureId = item.at("feature").integer();
      features_.require(item.at("feature"), quilt.featureId, "feature");
      quilt.hidden = item.flagOr("hidden", false);
      quilt.layerStatus = item.hostNumberOr("layerStatus", kLayerItemStatuses, 1);
      // As with contour edges, the field stays at hand to name the failing element. The ids must
      // be those of surfaces in this model, which readSurfaces has already gathered.
      const JsonField surfaceIds = item.at("surfaces");
      quilt.surfaceIds = surfaceIds.values<int>();
      for (size_t s = 0; s < quilt.surfaceIds.size(); ++s)
        surfaces_.require(surfaceIds[s], quilt.surfaceIds[s], "surface");
      read_.model.quilts.push_back(quilt);
    }
  }

  void readLayers() {
    // Local, because nothing else in the model refers to a layer by id; it only catches
    // duplicates.
    Ids layers("layers");
    for (const JsonField& item : listOf(field_, "layers")) {
      item.expectObject({"id", "displayStatus", "items"});
      tk::Layer layer;
      layer.id = item.at("id").integer();
      layers.add(item, layer.id);
      layer.displayStatus = item.hostNumberOr("displayStatus", kLayerDisplayStatuses, 1);
      for (const JsonField& entry : listOf(item, "items")) {
        entry.expectObject({"feature", "quilt", "surface"});
        // One row per kind of item. The key serves both to find the id in the entry and to name
        // the kind in the message, and ids is a reference to the set filled by the earlier
        // readers.
        const struct {
          const char* key;
          int type;
          const Ids& ids;
        } kinds[] = {{"feature", PROTK_ITEM_FEATURE, features_},
                     {"quilt", PROTK_ITEM_QUILT, quilts_},
                     {"surface", PROTK_ITEM_SURFACE, surfaces_}};
        // Counts the keys present. An entry with both a feature and a quilt gives 2 and an empty
        // one gives 0, and both are refused. Items already added do no harm, as the failure
        // abandons the whole document.
        int given = 0;
        for (const auto& kind : kinds)
          if (std::optional<JsonField> id = entry.find(kind.key)) {
            ++given;
            layer.items.push_back({kind.type, id->integer()});
            kind.ids.require(*id, layer.items.back().id, kind.key);
          }
        if (given != 1) entry.fail("must name one feature, quilt or surface");
      }
      read_.model.layers.push_back(layer);
    }
  }

  void readViews() {
    for (const JsonField& item : listOf(field_, "views")) {
      item.expectObject({"name", "matrix"});
      read_.model.views.push_back({item.at("name").name(), matrixOf(item.at("matrix"))});
    }
  }

  void readSimpreps() {
    Ids simpreps("simpreps");
    for (const JsonField& item : listOf(field_, "simpreps")) {
      item.expectObject({"id", "name", "defaultRule", "items"});
      tk::Simprep simprep;
      simprep.id = item.at("id").integer();
      simpreps.add(item, simprep.id);
      simprep.name = item.at("name").name();
      simprep.defaultRule = item.hostNumberOr("defaultRule", kSimprepRules, simprep.defaultRule);
      for (const JsonField& entry : listOf(item, "items")) {
        entry.expectObject({"path", "action"});
        tk::SimprepItem simprepItem;
        const JsonField path = entry.at("path");
        // null: the item names no component.
        simprepItem.hasPath = !path.isNull();
        // Only the ids are stored here. Whether they lead anywhere depends on the components of
        // other models, so the path is also set aside with its place for requirePath.
        if (simprepItem.hasPath) {
          simprepItem.path = path.values<int>();
          read_.simprepPaths.push_back({simprepItem.path, path.path()});
        }
        // Unlike most named numbers here, the action has no default and must be given.
        simprepItem.actionType = entry.at("action").hostNumber(kSimprepActions);
        simprep.items.push_back(simprepItem);
      }
      read_.model.simpreps.push_back(simprep);
    }
  }

  const JsonField& field_;
  ReadModel read_;
  Ids features_{"features"}, surfaces_{"surfaces"}, quilts_{"quilts"}, edges_{"edges"};
};

// ---- The models together ------------------------------------------------------------------------

std::string narrow(const std::wstring& name) { return tk::encodeUtf8(name); }

// Each model after the models it places; a model that places itself, at any depth, is refused.
std::vector<size_t> loadOrderOf(const ModelFile& file,
                                const std::vector<std::vector<std::string>>& places,
                                const std::string& fileName) {
  // None is not yet visited, Open is on the stack with its placements being followed, and Done is
  // already in the order.
  enum class Mark { None, Open, Done };
  std::vector<Mark> marks(file.models.size(), Mark::None);
  std::vector<size_t> order;
  // Starting from each model in turn also reaches those that no other model places. If model 0
  // places 1 and 2, and 1 places 2, the order comes out as 2, 1, 0.
  for (size_t root = 0; root < file.models.size(); ++root) {
    if (marks[root] != Mark::None) continue;
    // Depth first without recursion: (model, next placement to follow).
    std::vector<std::pair<size_t, size_t>> stack = {{root, 0}};
    marks[root] = Mark::Open;
    while (!stack.empty()) {
      auto& [model, next] = stack.back();
      const std::vector<ModelFile::Placement>& placements = file.models[model].placements;
      // All placements have been followed, so the models placed here are already in the order and
      // this one can join it.
      if (next == placements.size()) {
        marks[model] = Mark::Done;
        order.push_back(model);
        stack.pop_back();
        continue;
      }
      // Copied out because model and next refer into the stack, and the push below may move its
      // elements. Advancing next now makes the walk go on with the following placement when it
      // comes back to this model.
      const size_t placing = model, at = next++;
      const size_t placed = placements[at].model;
      // An Open model is this one or one above it on the stack, so placing it closes a circle. A
      // Done model is merely shared and is passed over.
      if (marks[placed] == Mark::Open)
        throw InputError(fileName + ": " + places[placing][at] + ": " +
                         quoted(narrow(file.models[placed].model.name)) + " would place itself");
      if (marks[placed] == Mark::None) {
        marks[placed] = Mark::Open;
        stack.push_back({placed, 0});
      }
    }
  }
  return order;
}

// The path leads from the model down its component features, each to an available model.
void requirePath(const ModelFile& file, size_t model, const PathReference& path,
                 const std::string& fileName) {
  // Throws, and the code below counts on that: found is used without another test after the
  // failure call.
  auto fail = [&](const std::string& what) {
    throw InputError(fileName + ": " + path.place + ": " + what);
  };
  if (path.ids.size() > size_t(PROTK_PATH_IDS))
    fail("longer than " + std::to_string(PROTK_PATH_IDS) + " component ids");
  // The model in which the next id is looked up. For the path 4, 7 the id 4 is sought in the
  // starting model and 7 in the model that component 4 places. An empty path passes.
  size_t level = model;
  for (int id : path.ids) {
    const ModelFile::Entry& entry = file.models[level];
    const ModelFile::Placement* found = nullptr;
    // Only components with an available model have a placement, so a null component cannot be part
    // of a path, not even as its last step.
    for (const ModelFile::Placement& placement : entry.placements)
      if (entry.model.features[placement.feature].id == id &&
          entry.model.features[placement.feature].type == PROTK_FEAT_COMPONENT)
        found = &placement;
    if (!found)
      fail(std::to_string(id) + " names no component of " + quoted(narrow(entry.model.name)) +
           " that places a model");
    level = found->model;
  }
}

ModelFile readDocument(const JsonField& root, const std::string& fileName) {
  root.expectObject({"open", "view", "defaultAppearance", "models"});
  ModelFile file;
  std::vector<ReadModel> read;
  std::map<std::wstring, size_t> byName;
  for (const JsonField& item : root.at("models").elements()) {
    read.push_back(ModelReader(item).read());
    // The index is that of the model just added to read, and the same index later serves for
    // file.models, places and handles.
    auto [at, added] = byName.emplace(read.back().model.name, read.size() - 1);
    if (!added) item.at("name").fail("the name of models[" + std::to_string(at->second) + "] too");
  }

  std::vector<std::vector<std::string>> places;  // of each placement, for the messages
  // A second pass, because a model may place one that comes later in the file. By now byName holds
  // all the names.
  for (ReadModel& model : read) {
    ModelFile::Entry entry;
    places.emplace_back();
    for (const ComponentReference& component : model.components) {
      auto placed = byName.find(tk::decodeUtf8(component.modelName));
      if (placed == byName.end())
        throw InputError(fileName + ": " + component.place + ": " + quoted(component.modelName) +
                         " names no model of the file");
      // This push and the next keep places[m][p] in step with placements[p], which loadOrderOf
      // relies on for its messages.
      entry.placements.push_back({component.feature, placed->second});
      places.back().push_back(component.place);
    }
    // Only the model is moved out; the simprep paths stay in read for the check further down.
    entry.model = std::move(model.model);
    file.models.push_back(std::move(entry));
  }
  // Both checks need file.models complete, since they follow placements from one model into
  // another.
  file.loadOrder = loadOrderOf(file, places, fileName);
  for (size_t m = 0; m < read.size(); ++m)
    for (const PathReference& path : read[m].simprepPaths) requirePath(file, m, path, fileName);

  // The model open in the window: named, none (null), or by default the last of the file.
  if (std::optional<JsonField> open = root.find("open")) {
    // With an explicit null, file.open stays empty and no model is open; only a missing key brings
    // in the default.
    if (!open->isNull()) {
      auto named = byName.find(open->name());
      if (named == byName.end()) open->fail(quoted(open->text()) + " names no model of the file");
      file.open = named->second;
    }
  } else if (!file.models.empty()) {
    file.open = file.models.size() - 1;
  }
  if (std::optional<JsonField> view = root.find("view")) file.view = matrixOf(*view);
  file.defaultAppearance = optionalAppearance(root, "defaultAppearance");
  return file;
}

}  // namespace

ModelFile parseModelFile(std::string_view text, const std::string& fileName) {
  const nlohmann::json document = parseJsonDocument(text, fileName);
  return readDocument(JsonField(document, fileName), fileName);
}

ModelFile readModelFile(const std::string& path) {
  return parseModelFile(readBoundedFile(path), path);
}

std::vector<ProMdl> loadModelFile(ModelFile file) {
  tk::Session& session = tk::session();
  std::vector<ProMdl> handles(file.models.size(), nullptr);
  // File order would not do: a model may stand before one it places, whose handle would then still
  // be null when it is copied into the feature.
  for (size_t m : file.loadOrder) {
    tk::Model model = std::move(file.models[m].model);
    for (const ModelFile::Placement& placement : file.models[m].placements)
      model.features[placement.feature].component = handles[placement.model];
    // Stored at the model's file index, not its load position, so that placements and the returned
    // list can both use file order.
    handles[m] = session.addModel(std::move(model));
  }
  // Set after the loop, when the handle of the open model exists; without one the session gets
  // null.
  session.setCurrentModel(file.open ? handles[*file.open] : nullptr);
  session.setCurrentView(file.view);
  session.setDefaultAppearance(file.defaultAppearance);
  return handles;
}

}  // namespace host
