// Exact surfaces: the filing of the interface surfaces (by id, by quilt, by contour), the nested
// colour groups with their "nurbs" objects, the surface parameters of one B-spline surface, and
// the release of what the host handed out.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "plugin/export/ExactSurfaces.h"
#include "plugin/export/PartGeometry.h"
#include "tests/export/export_fixture.h"
#include "tests/export/small_assembly.h"
#include "tests/support/golden_file.h"

namespace {

// ---- Reading the scene back ---------------------------------------------------------------------

struct Param {
  std::string name;
  std::string text;             // a single value as written
  std::vector<double> numbers;  // an array's binary block
  // Numbers are compared exactly, with no tolerance, so an expected value has to match what the
  // binary block gives back bit for bit. Text is compared as written, which makes the count of
  // decimals part of the expectation.
  bool operator==(const Param& o) const {
    return name == o.name && text == o.text && numbers == o.numbers;
  }
};

// GoogleTest finds this operator when a comparison of parameter lists fails and prints names and
// numbers with it instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Param& p) {
  out << p.name << " " << p.text << "[";
  for (double n : p.numbers) out << " " << n;
  return out << " ]";
}

// A scalar leaves the numbers empty and an array leaves the text empty. Since equality looks at
// both, a value written as text where a binary block is expected makes the comparison fail, even
// if the number is the same.
Param scalar(const char* name, const char* text) { return {name, text, {}}; }
Param array(const char* name, std::vector<double> numbers) {
  return {name, "", std::move(numbers)};
}

struct Object {
  std::string geometry;
  std::vector<Param> params;
  // Stays empty when the object holds no material block.
  std::string material;

  // The names come in the order they were written, with duplicates kept, so comparing this list
  // also checks the order of the parameters.
  std::vector<std::string> paramNames() const {
    std::vector<std::string> names;
    for (const Param& p : params) names.push_back(p.name);
    return names;
  }
  // Gives the first parameter of that name, or null if there is none. The pointer leads into
  // params and is good only as long as that vector is not changed.
  const Param* param(const std::string& name) const {
    for (const Param& p : params)
      if (p.name == name) return &p;
    return nullptr;
  }
};

// The groups, flags and objects in order ("group NAME", "flags N", the geometry type of each
// object, "end" for each group end), and the objects with their geometry parameters.
struct Scene {
  std::vector<std::string> outline;
  std::vector<Object> objects;
};

// Reads the text line by line and keeps a stack of the open blocks, because the meaning of a line
// depends on the block around it. Binary blocks are lifted out while a line is gathered, so what
// remains of the line is plain text that can be split into words.
Scene readScene(const std::string& text) {
  Scene scene;
  std::vector<std::string> blocks;  // the first word of each open block
  size_t at = 0;
  while (at < text.size()) {
    std::string line;
    std::vector<double> numbers;
    bool withBlock = false;
    // A binary block may contain the byte of a line break or a brace. It is therefore read as a
    // whole, which moves the position past it, and just a line break outside a block ends the
    // line.
    while (at < text.size() && text[at] != '\n') {
      if (!binaryBlockAt(text, at)) {
        line += text[at++];
        continue;
      }
      const BinaryBlock block = readBinaryBlock(text, at);
      numbers.insert(numbers.end(), block.numbers.begin(), block.numbers.end());
      // Kept apart from the numbers because an array may be empty: its block then adds no number,
      // yet the line must still count as an array and not as a single value.
      withBlock = true;
    }
    ++at;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    // A line of one word has no space to find; the search then gives npos and substr takes the
    // whole line.
    const std::string word = line.substr(0, line.find(' '));
    if (line.back() == '{') {
      if (word == "group") scene.outline.push_back("group " + quotedName(line));
      if (word == "object") scene.objects.emplace_back();
      if (word == "geometry") {
        scene.objects.back().geometry = quotedName(line);
        scene.outline.push_back(quotedName(line));
      }
      // The block on top of the stack is still the enclosing one here, as the new block is pushed
      // below. A material block that does not sit directly in an object is passed over.
      if (word == "material" && !blocks.empty() && blocks.back() == "object")
        scene.objects.back().material = quotedName(line);
      blocks.push_back(word);
    } else if (line == "}") {
      // The closing brace carries no name, so the stack has to tell which block it ends. It is
      // looked at before the pop; afterwards it would show the parent block.
      if (!blocks.empty() && blocks.back() == "group") scene.outline.push_back("end");
      if (!blocks.empty()) blocks.pop_back();
    } else if (word == "flags") {
      scene.outline.push_back(line);
    } else if (!blocks.empty() && blocks.back() == "geometry" && line[0] == '"') {
      Param p{quotedName(line), "", std::move(numbers)};
      if (!withBlock) {
        // The 3 stands for the two quotes and the space after the name. For a line such as "umax"
        // 2.0, the name has 4 characters, the value starts at position 7, and the comma behind it
        // is cut off next.
        p.text = line.substr(p.name.size() + 3);
        if (!p.text.empty() && p.text.back() == ',') p.text.pop_back();
      }
      scene.objects.back().params.push_back(std::move(p));
    }
  }
  return scene;
}

// ---- Models -------------------------------------------------------------------------------------

// The bilinear patch over [0, uMax] x [0, 1]; its "umax" (and the parameter range of its surface
// data) tells it apart.
tk::BsplineSurface bilinear(double uMax) {
  tk::BsplineSurface shape;
  shape.uKnots = {0, 0, uMax, uMax};
  shape.vKnots = {0, 0, 1, 1};
  // The points run v fastest: first the two at u = 0, then the two at u = uMax. The knots above
  // clamp both ends, so the parameter range is 0 to uMax in u and 0 to 1 in v.
  shape.points = {{0, 0, 0}, {0, 1, 0}, {uMax, 0, 0}, {uMax, 1, 0}};
  return shape;
}

// A surface of feature 1 that the host tessellates as one triangle and hands out exactly as the
// bilinear patch up to uMax.
tk::Surface exactSurface(int id, double uMax, std::vector<tk::Contour> contours = {},
                         std::optional<tk::Appearance> colour = std::nullopt) {
  tk::Surface s = triangleSurface(id, 1, colour);
  s.shape = bilinear(uMax);
  s.contours = std::move(contours);
  return s;
}

// The same, left out of the collection: an interface surface without a collected surface.
tk::Surface hiddenSurface(int id, double uMax, std::vector<tk::Contour> contours = {},
                          std::optional<int> interfaceId = std::nullopt) {
  tk::Surface s = exactSurface(id, uMax, std::move(contours));
  s.inactive = true;
  // The id under which the interface data reports this surface, where it differs from the id in
  // the model. Given 10, the surface is filed under collected surface 10 by id; left empty, it
  // reports its own id and can then reach a collected surface of another id just by its contours.
  s.interfaceId = interfaceId;
  return s;
}

// Edges firstId, firstId + 1, ... from corner to corner of a closed loop in (u, v) of surface
// surfaceId, each with its curve on side 0 and surface 99 on side 1.
std::vector<tk::Edge> loopEdges(int firstId, int surfaceId,
                                std::vector<std::array<double, 2>> corners) {
  std::vector<tk::Edge> edges;
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto& from = corners[i];
    // The modulo closes the loop: of four corners, the last edge runs from corner 3 back to corner
    // 0.
    const auto& to = corners[(i + 1) % corners.size()];
    tk::Edge e;
    e.id = firstId + int(i);
    e.surfaceIds = {surfaceId, 99};
    e.curves = {segment(from, to), std::nullopt};
    edges.push_back(e);
  }
  return edges;
}

// Edges 1 to 4 around the unit square of surface surfaceId.
std::vector<tk::Edge> squareEdges(int surfaceId) {
  return loopEdges(1, surfaceId, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// The one feature has id 1, the feature that the surface and quilt helpers here name as their
// owner. The model name PLATE returns in the scene as the name of the nested colour groups and, in
// lower case, in the material names.
tk::Model plate(std::vector<tk::Surface> surfaces, std::vector<tk::Quilt> quilts = {},
                std::vector<tk::Edge> edges = {}) {
  tk::Model model = partModel(L"PLATE");
  tk::Feature f;
  f.id = 1;
  model.features = {f};
  model.surfaces = std::move(surfaces);
  model.quilts = std::move(quilts);
  model.edges = std::move(edges);
  return model;
}

// A quilt that the collection leaves out; its surfaces reach the scene only through the
// interface data.
tk::Quilt hiddenQuilt(int id, std::vector<int> surfaceIds) {
  tk::Quilt q;
  q.id = id;
  q.featureId = 1;
  q.hidden = true;
  q.surfaceIds = std::move(surfaceIds);
  return q;
}

// What tells an interface surface apart: the upper u of its parameter range.
double tagOf(const ProSurfacedata* surface) {
  // The range starts at zero and the status is not looked at, so a surface that the host refuses
  // to read gets the tag 0 if the host leaves the range alone. The models here use tags from 1 up.
  ProUvParam uvMin = {0, 0}, uvMax = {0, 0};
  ProSurfacedataFieldsGet(surface, nullptr, uvMin, uvMax, nullptr, nullptr, nullptr);
  return uvMax[0];
}

// Per collected surface id, the tags of the interface surfaces filed under it.
std::map<int, std::vector<double>> filingOf(const ExactSurfaces& exact) {
  // An entry comes into being with its first surface. A collected surface with an empty list is
  // thus absent from the result, and expected maps must leave it out too.
  std::map<int, std::vector<double>> filing;
  for (const auto& [id, surfaces] : exact.interfaceSurfaces)
    for (const ProSurfacedata* surface : surfaces) filing[id].push_back(tagOf(surface));
  return filing;
}

class ExactSurfacesTest : public ExportFixture {
 protected:
  // The base set-up has to run first, since the settings are changed through the state it
  // provides. A test that wants the exact surfaces off turns the setting back itself.
  void SetUp() override {
    ExportFixture::SetUp();
    state->settings.includeNURBS = true;
  }

  // The part is exported as its own top model, so both paths are the same and the transform is the
  // identity. The result is what the scene text holds after the export, which is why a test that
  // writes several times must reopen the scene in between.
  Scene writePart(ProMdl model, bool writeGeometry = true) {
    exportPartGeometry(*state, model, topPath(model), topPath(model), nullptr, "PLATE_GROUP",
                       kIdentityTransform.data(), writeGeometry);
    return readScene(sceneText());
  }
};

// ---- Filing -------------------------------------------------------------------------------------

TEST_F(ExactSurfacesTest, EachCollectedSurfaceGetsItsOwnThenQuiltThenContourFiledSurfaces) {
  // Collected: only surface 10. Tags (umax): 2 and 1 by id in interface order, 3 from the quilt
  // by id, then 4 (its contour lies in surface 10's) and 5 (a contour without edges), both filed
  // by their contours, whatever their place in the model.
  ProMdl model =
      addModel(plate({hiddenSurface(70, 4, {contour({2, 3})}), hiddenSurface(50, 2, {}, 10),
                      exactSurface(10, 1, {contour({1, 2, 3, 4})}),
                      hiddenSurface(80, 5, {contour({})}), hiddenSurface(60, 3, {}, 10)},
                     {hiddenQuilt(7, {80, 60})}, squareEdges(10)));
  // The quilt lists surface 80 before 60, yet tag 3 of surface 60 comes before tag 5 of surface
  // 80. Surface 60 matches by its interface id 10, while 80 matches no id and has to wait for the
  // filing by contours, behind 70 with tag 4.
  const Scene scene = writePart(model);

  EXPECT_EQ((std::vector<std::string>{"group PLATE_GROUP", "flags 1024", "group PLATE",
                                      "flags 66560", "nurbs", "nurbs", "nurbs", "nurbs", "nurbs",
                                      "triangles", "end", "end"}),
            scene.outline);
  // Fatal on purpose: the checks below index the objects 0 to 5 directly.
  ASSERT_EQ(6u, scene.objects.size());
  const std::vector<std::string> allParams = {
      "umin",        "umax",     "vmin",     "vmax",        "uorder",      "vorder",
      "uknot",       "vknot",    "Pw",       "trim_nedges", "trim_inside", "edge_order",
      "edge_nknots", "edge_min", "edge_max", "edge_knot",   "edge_uvw"};
  const std::vector<std::string> tags = {"2.0000000000000000", "1.0000000000000000",
                                         "3.0000000000000000", "4.0000000000000000",
                                         "5.0000000000000000"};
  for (size_t i = 0; i < tags.size(); ++i) {
    SCOPED_TRACE(i);
    const Object& object = scene.objects[i];
    EXPECT_EQ(allParams, object.paramNames());
    EXPECT_EQ(tags[i], object.param("umax")->text);
    // Every object carries the trims of surface 10's contour, the one loop of four edges.
    EXPECT_EQ(std::vector<double>{4}, object.param("trim_nedges")->numbers);
    EXPECT_EQ(std::vector<double>{1}, object.param("trim_inside")->numbers);
    for (const char* trim :
         {"edge_order", "edge_nknots", "edge_min", "edge_max", "edge_knot", "edge_uvw"})
      EXPECT_EQ(scene.objects[0].param(trim)->numbers, object.param(trim)->numbers) << trim;
    EXPECT_EQ("plate:color:128:128:128", object.material);
  }
  EXPECT_EQ("triangles", scene.objects[5].geometry);
  EXPECT_EQ(1, tk::session().callCount("ProQuiltdataMemoryFree"));
  EXPECT_EQ(1, tk::session().callCount("ProIntfDataFree"));
}

TEST_F(ExactSurfacesTest, ContoursFileASurfaceUnderTheFirstCollectedSurfaceThatHoldsOne) {
  struct Case {
    const char* name;
    std::vector<std::vector<tk::Contour>> collected;  // contours of surfaces 1, 2, ...
    // The contours of the one interface surface that no id matches. One of them fits when a single
    // contour of a collected surface holds all its edges, in whatever order. In the first case
    // {12, 11} lies in {10, 11, 12} of surface 2 and in the contour of surface 5, but not in {11}
    // of surface 4, so surface 2 gets it.
    std::vector<tk::Contour> unmatched;
    int unreadable;  // position of the collected surface whose data the host withholds, or -1
    int filedUnder;  // 0: nowhere
  };
  const std::vector<Case> cases = {
      {"the second and the fifth hold it: the second",
       {{contour({1})}, {contour({10, 11, 12})}, {}, {contour({11})}, {contour({10, 11, 12, 13})}},
       {contour({12, 11})},
       -1,
       2},
      {"one single contour must hold every edge",
       {{contour({1, 2}), contour({3, 4})}, {contour({2, 3, 5})}},
       {contour({2, 3})},
       -1,
       2},
      {"any contour of the surface may fit",
       {{contour({1})}, {contour({4, 40})}},
       {contour({50, 51}), contour({4})},
       -1,
       2},
      {"a contour without edges fits the first surface with any contour",
       {{}, {contour({7})}, {contour({8})}},
       {contour({})},
       -1,
       2},
      {"a surface without contours fits nothing", {{contour({1})}}, {}, -1, 0},
      {"edges that no contour holds", {{contour({1, 2})}}, {contour({2, 3})}, -1, 0},
      {"an unreadable collected surface holds nothing",
       {{contour({1})}, {contour({5, 6})}, {contour({5, 6, 7})}},
       {contour({5})},
       1,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    std::vector<tk::Surface> surfaces;
    for (size_t i = 0; i < c.collected.size(); ++i)
      surfaces.push_back(exactSurface(int(i) + 1, double(i) + 1, c.collected[i]));
    // Tag 9 lies above the tags of the collected surfaces, which reach 5 at most, so it can't be
    // mistaken for one of theirs.
    surfaces.push_back(hiddenSurface(90, 9, c.unmatched));
    ProMdl model = addModel(plate(surfaces));
    const SurfaceCollection collection = collectVisibleSurfaces(model);
    // Planted after the collection is built, so it can only hit the reading below. Position 1
    // withholds surface 2, whose contour {5, 6} would otherwise take the surface with edge 5; it
    // goes to surface 3 instead.
    if (c.unreadable >= 0)
      tk::session().failCall("ProSurfaceDataGet", PROTK_FAILED, c.unreadable, 1);

    ExactSurfaces exact;
    readExactSurfaces(model, collection, &exact);
    std::map<int, std::vector<double>> expected;
    // A collected surface gets its own interface surface by id, even where its data can't be read
    // for the contours. The surface filed by contour comes behind it: in the first case surface 2
    // expects the tags 2 and 9.
    for (size_t i = 0; i < c.collected.size(); ++i) expected[int(i) + 1] = {double(i) + 1};
    if (c.filedUnder) expected[c.filedUnder].push_back(9);
    EXPECT_EQ(expected, filingOf(exact));
    // The tags are read through pointers that the host handed out, so the release has to come
    // after the comparison and before the check for leftovers.
    releaseExactSurfaces(&exact);
    expectCleanSession();
  }
}

// The filing as a walk over the collection for each unmatched surface, one host reading of a
// collected surface at a time.
std::map<int, std::vector<double>> filingByWalk(const SurfaceCollection& collection,
                                                const std::vector<ProSurfacedata*>& unmatched) {
  // Copies the edge ids out of the host's arrays, so that the surface data can be freed before the
  // contours are compared. A surface without a contour array gives an empty list.
  auto contoursOf = [](const ProSurfacedata* surface) {
    ProContourdata* contours = nullptr;
    ProSurfacedataContourArrayGet(surface, &contours);
    int count = 0;
    if (contours) ProArraySizeGet(contours, &count);
    std::vector<std::vector<int>> edges;
    for (int k = 0; k < count; ++k) {
      int n = 0;
      ProArraySizeGet(contours[k].edgeIds, &n);
      edges.emplace_back(contours[k].edgeIds, contours[k].edgeIds + n);
    }
    return edges;
  };
  std::map<int, std::vector<double>> filing;
  for (ProSurfacedata* u : unmatched) {
    const auto uContours = contoursOf(u);
    for (ProSurface s : collection.surfaces) {
      ProGeomitemdata* data = nullptr;
      ProSurfaceDataGet(s, &data);
      const auto sContours = contoursOf(data->surfaceData);
      ProGeomitemdataFree(&data);
      bool fits = false;
      for (const auto& uc : uContours)
        for (const auto& sc : sContours) {
          // Starts true, so a contour without edges fits any contour it is held against. A
          // collected surface without contours never gets here and therefore fits nothing.
          bool all = true;
          for (int id : uc) all = all && std::count(sc.begin(), sc.end(), id) > 0;
          fits = fits || all;
        }
      if (!fits) continue;
      int id = 0;
      ProSurfaceIdGet(s, &id);
      filing[id].push_back(tagOf(u));
      // The first fit in collection order wins; without the break the surface would be filed under
      // later matches as well.
      break;
    }
  }
  return filing;
}

TEST_F(ExactSurfacesTest, ContourFilingFilesWhereAWalkOverTheCollectionWould) {
  // The seed is fixed, so a failing round comes back on the next run. The generator's sequence is
  // laid down by the standard, and taking the remainder avoids the library's distributions, whose
  // results may differ between platforms.
  std::mt19937 random(7);
  auto pick = [&](int below) { return int(random() % unsigned(below)); };
  // Small edge ranges, so that contours share edges and lie within each other often.
  auto randomContours = [&](int most) {
    // Gives between none and most contours, each of 0 to 3 edges with ids from 1 to 12. An id may
    // occur twice in one contour, and empty contours turn up as well.
    std::vector<tk::Contour> contours;
    for (int k = pick(most + 1); k > 0; --k) {
      std::vector<int> ids;
      for (int n = pick(4); n > 0; --n) ids.push_back(1 + pick(12));
      contours.push_back(contour(ids));
    }
    return contours;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    tk::session().reset();
    std::vector<tk::Surface> surfaces;
    const int collected = 1 + pick(12);
    for (int i = 1; i <= collected; ++i) surfaces.push_back(exactSurface(i, i, randomContours(3)));
    // A visible quilt delivers one collected surface twice, after the others.
    std::vector<tk::Quilt> quilts;
    tk::Quilt again;
    again.id = 1;
    again.featureId = 1;
    const int twice = 1 + pick(collected);
    again.surfaceIds = {twice, twice};
    quilts.push_back(again);
    for (int i = 0; i < 10; ++i)
      surfaces.push_back(hiddenSurface(100 + i, 100 + i, randomContours(2)));
    tk::Model model = plate(surfaces, quilts);
    ProMdl held = addModel(model);
    const SurfaceCollection collection = collectVisibleSurfaces(held);

    ExactSurfaces exact;
    readExactSurfaces(held, collection, &exact);
    // The walk takes the unmatched surfaces that the reading itself found, so this checks where
    // they are filed and in which order, not which ones were left unmatched. Both maps must be
    // built before the release below.
    std::map<int, std::vector<double>> expected = filingByWalk(collection, exact.unmatchedSurfaces);
    std::map<int, std::vector<double>> filed = filingOf(exact);
    // Collected surfaces carry tags from 1 to 12 and the hidden ones from 100 to 109, so 100 parts
    // the two.
    for (auto& [id, tags] : filed)  // drop the surfaces filed by their own ids
      tags.erase(std::remove_if(tags.begin(), tags.end(), [](double t) { return t < 100; }),
                 tags.end());
    // The walk creates no entry for a surface that receives nothing, so emptied lists have to go
    // before the maps are compared. Erasing returns the next position, which keeps the loop's
    // iterator valid.
    for (auto it = filed.begin(); it != filed.end();)
      it = it->second.empty() ? filed.erase(it) : ++it;
    EXPECT_EQ(expected, filed);
    releaseExactSurfaces(&exact);
  }
}

// ---- Colour groups ------------------------------------------------------------------------------

TEST_F(ExactSurfacesTest, ColourGroupsNestWhatTheHostGives) {
  const tk::Appearance red{1, 1, 0, 0}, green{1, 0, 1, 0};
  const std::vector<std::string> full = {
      "umin",        "umax",     "vmin",     "vmax",        "uorder",      "vorder",
      "uknot",       "vknot",    "Pw",       "trim_nedges", "trim_inside", "edge_order",
      "edge_nknots", "edge_min", "edge_max", "edge_knot",   "edge_uvw"};
  // The first nine names describe the surface and the remaining eight its trims.
  const std::vector<std::string> trimsOnly(full.begin() + 9, full.end());
  struct Case {
    const char* name;
    std::function<void(tk::Model&)> change;
    std::function<void()> fail;
    bool writeGeometry;
    std::vector<std::string> outline;
    std::vector<std::vector<std::string>> nurbsParams;  // of each "nurbs" object
  };
  // Results are listed green first, although surface 10, the red one, stands first in the model. A
  // change to surfaces[1] therefore shows in the first group: with degree 4 its four knots are too
  // few, and just its trims remain. Failing the B-spline reading at position 1 hits the second
  // group, so there the red surface keeps the trims alone.
  const std::vector<Case> cases = {
      {"each colour its nested group, in key order",
       nullptr,
       nullptr,
       true,
       {"group PLATE_GROUP", "flags 1024", "group PLATE", "flags 66560", "nurbs", "triangles",
        "end", "group PLATE", "flags 66560", "nurbs", "triangles", "end", "end"},
       {full, full}},
      {"no interface data: the groups hold the triangles alone",
       nullptr,
       [] { tk::session().failCall("ProPartToProIntfData", PROTK_FAILED); },
       true,
       {"group PLATE_GROUP", "flags 1024", "group PLATE", "flags 66560", "triangles", "end",
        "group PLATE", "flags 66560", "triangles", "end", "end"},
       {}},
      {"no interface data record at all",
       nullptr,
       [] { tk::session().failCall("ProIntfDataAlloc", PROTK_FAILED); },
       true,
       {"group PLATE_GROUP", "flags 1024", "group PLATE", "flags 66560", "triangles", "end",
        "group PLATE", "flags 66560", "triangles", "end", "end"},
       {}},
      {"a surface without tessellation: an empty nested group",
       [](tk::Model& m) {
         // With no stored mesh and this chord height the surface yields no triangles. Its group is
         // still opened and closed, but the exact surface is left out along with the triangles.
         m.surfaces[0].tessellation.minChordHeight = 1e9;
         m.surfaces[0].mesh.reset();
       },
       nullptr,
       true,
       {"group PLATE_GROUP", "flags 1024", "group PLATE", "flags 66560", "nurbs", "triangles",
        "end", "group PLATE", "flags 66560", "end", "end"},
       {full}},
      {"a B-spline whose knots do not fit its degree keeps its trims",
       [](tk::Model& m) { m.surfaces[1].shape.uDegree = 4; },
       nullptr,
       true,
       {"group PLATE_GROUP", "flags 1024", "group PLATE", "flags 66560", "nurbs", "triangles",
        "end", "group PLATE", "flags 66560", "nurbs", "triangles", "end", "end"},
       {trimsOnly, full}},
      {"the host withholds the B-spline",
       nullptr,
       [] { tk::session().failCall("ProBsplinesrfdataGet", PROTK_FAILED, 1); },
       true,
       {"group PLATE_GROUP", "flags 1024", "group PLATE", "flags 66560", "nurbs", "triangles",
        "end", "group PLATE", "flags 66560", "nurbs", "triangles", "end", "end"},
       {full, trimsOnly}},
      {"without geometry no interface data is read",
       nullptr,
       nullptr,
       false,
       {"group PLATE_GROUP", "end"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    // Surface 10 red and 20 green; green comes first in key order.
    tk::Model model = plate({exactSurface(10, 1, {contour({1, 2, 3, 4})}, red),
                             exactSurface(20, 2, {contour({1, 2, 3, 4})}, green)},
                            {}, squareEdges(10));
    model.edges.push_back(squareEdges(20)[0]);
    // The edge is made by the same helper as those of surface 10 and so has id 1 as well. It is
    // renumbered to 5 and becomes the only edge in surface 20's contour, which keeps the two
    // surfaces from sharing a contour.
    model.edges.back().id = 5;
    model.surfaces[1].contours = {contour({5})};
    if (c.change) c.change(model);
    ProMdl held = addModel(model);
    if (c.fail) c.fail();

    const Scene scene = writePart(held, c.writeGeometry);
    EXPECT_EQ(c.outline, scene.outline);
    std::vector<std::vector<std::string>> nurbsParams;
    for (const Object& object : scene.objects)
      if (object.geometry == "nurbs") {
        nurbsParams.push_back(object.paramNames());
        EXPECT_FALSE(object.material.empty());
      }
    EXPECT_EQ(c.nurbsParams, nurbsParams);
    if (!c.writeGeometry) {
      EXPECT_EQ(0, tk::session().callCount("ProIntfDataAlloc"));
    }
    // Holds for the cases with a planted failure too: whatever was handed out before the failure
    // must have been given back.
    expectCleanSession();
  }
}

// The outline also shows that this part gets no nested colour group with the setting off; the
// triangles stand directly in the part's group.
TEST_F(ExactSurfacesTest, WithNurbsOffNoInterfaceDataIsRead) {
  state->settings.includeNURBS = false;
  ProMdl model = addModel(plate({exactSurface(10, 1)}));
  EXPECT_EQ((std::vector<std::string>{"group PLATE_GROUP", "flags 1024", "triangles", "end"}),
            writePart(model).outline);
  EXPECT_EQ(0, tk::session().callCount("ProIntfDataAlloc"));
}

// ---- Surface parameters -------------------------------------------------------------------------

TEST_F(ExactSurfacesTest, SurfaceParametersFollowTheHostsBspline) {
  // Control points Ck = (k, 10 + k, 20 + k), v running fastest.
  auto points = [](int count) {
    std::vector<tk::Point> p;
    for (int k = 0; k < count; ++k) p.push_back({double(k), 10.0 + k, 20.0 + k});
    return p;
  };
  // Builds the expected Pw from the host's point numbers in the order of writing, four values per
  // point. With weights, point 3 gives 3, 13, 23 and then its weight 3: the coordinates are not
  // multiplied by the weight. Without weights the fourth value is 1.
  auto pw = [](std::vector<int> order, std::vector<double> weights) {
    std::vector<double> values;
    for (int k : order) {
      values.insert(values.end(), {double(k), 10.0 + k, 20.0 + k});
      values.push_back(weights.empty() ? 1.0 : weights[size_t(k)]);
    }
    return values;
  };
  auto shape = [](int du, std::vector<double> u, int dv, std::vector<double> v,
                  std::vector<tk::Point> p, std::vector<double> w = {}) {
    tk::BsplineSurface s;
    s.uDegree = du;
    s.vDegree = dv;
    s.uKnots = std::move(u);
    s.vKnots = std::move(v);
    s.points = std::move(p);
    s.weights = std::move(w);
    return s;
  };
  const std::vector<double> weights = {0.5, 1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    tk::BsplineSurface shape;
    // An empty list means that nothing at all is written, not even the ranges. That is expected
    // where the control point count turns negative, as with 3 knots for degree 3 (3 - 4 = -1), or
    // where the points fall short, as with 5 for 2 x 3.
    std::vector<Param> expected;
  };
  // The count in one direction is knots minus order, and the range runs from the knot at the
  // degree to the knot at the count. Degree 3 with 8 knots gives 4 points and the range 3 to 4.
  // The host numbers a point u * nvp + v; writing u fastest with nup 2 and nvp 3 gives 0, 3, 1, 4,
  // 2, 5.
  const std::vector<Case> cases = {
      {"nup 2 and nvp 3: Pw runs u fastest",
       shape(1, {0, 0, 1, 1}, 1, {0, 0, 0.5, 1, 1}, points(6)),
       {scalar("umin", "0.0000000000000000"), scalar("umax", "1.0000000000000000"),
        scalar("vmin", "0.0000000000000000"), scalar("vmax", "1.0000000000000000"),
        scalar("uorder", "2"), scalar("vorder", "2"), array("uknot", {0, 0, 1, 1}),
        array("vknot", {0, 0, 0.5, 1, 1}), array("Pw", pw({0, 3, 1, 4, 2, 5}, {}))}},
      {"weights go beside the points, which stay as they are",
       shape(1, {0, 0, 1, 1}, 1, {0, 0, 0.5, 1, 1}, points(6), weights),
       {scalar("umin", "0.0000000000000000"), scalar("umax", "1.0000000000000000"),
        scalar("vmin", "0.0000000000000000"), scalar("vmax", "1.0000000000000000"),
        scalar("uorder", "2"), scalar("vorder", "2"), array("uknot", {0, 0, 1, 1}),
        array("vknot", {0, 0, 0.5, 1, 1}), array("Pw", pw({0, 3, 1, 4, 2, 5}, weights))}},
      {"du 3 with 8 knots: nup 4",
       shape(3, {0, 1, 2, 3, 4, 5, 6, 7}, 1, {0, 0, 1, 1}, points(8)),
       {scalar("umin", "3.0000000000000000"), scalar("umax", "4.0000000000000000"),
        scalar("vmin", "0.0000000000000000"), scalar("vmax", "1.0000000000000000"),
        scalar("uorder", "4"), scalar("vorder", "2"), array("uknot", {0, 1, 2, 3, 4, 5, 6, 7}),
        array("vknot", {0, 0, 1, 1}), array("Pw", pw({0, 2, 4, 6, 1, 3, 5, 7}, {}))}},
      {"no control point in u: an empty Pw",
       shape(1, {0, 1}, 1, {0, 0, 1, 1}, {}),
       {scalar("umin", "1.0000000000000000"), scalar("umax", "0.0000000000000000"),
        scalar("vmin", "0.0000000000000000"), scalar("vmax", "1.0000000000000000"),
        scalar("uorder", "2"), scalar("vorder", "2"), array("uknot", {0, 1}),
        array("vknot", {0, 0, 1, 1}), array("Pw", {})}},
      {"fewer knots than the degree needs", shape(3, {0, 0, 0}, 1, {0, 0, 1, 1}, points(6)), {}},
      {"fewer v knots than the degree needs", shape(1, {0, 0, 1, 1}, 2, {0, 1}, points(6)), {}},
      {"fewer control points than nup x nvp",
       shape(1, {0, 0, 1, 1}, 1, {0, 0, 0.5, 1, 1}, points(5)),
       {}},
      {"a negative degree", shape(-1, {0, 0, 1, 1}, 1, {0, 0, 1, 1}, points(4)), {}},
      {"a surface of another form", tk::BsplineSurface{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    tk::Model model = plate({exactSurface(10, 1)});
    model.surfaces[0].shape = c.shape;
    ProMdl held = addModel(model);
    ProGeomitemdata* data = nullptr;
    ASSERT_EQ(PROTK_OK, ProSurfaceDataGet(&held->surfaces[0], &data));
    // The writer is called directly, so the object and geometry blocks around it have to be opened
    // here. The scene reader takes up parameters just inside a geometry block.
    state->sceneTarget.get_api()->begin_object("PLATE", true);
    state->sceneTarget.get_api()->begin_geometry("nurbs");
    state->writeNurbsSurface(data->surfaceData);
    state->sceneTarget.get_api()->end_geometry();
    state->sceneTarget.get_api()->end_object();
    ProGeomitemdataFree(&data);

    const Scene scene = readScene(sceneText());
    ASSERT_EQ(1u, scene.objects.size());
    EXPECT_EQ(c.expected, scene.objects[0].params);
  }
}

// ---- The host's interface data ------------------------------------------------------------------

TEST_F(ExactSurfacesTest, InterfaceDataHoldsEdgesSurfacesAndQuiltsOfThePart) {
  tk::Model model = plate({exactSurface(10, 1), hiddenSurface(20, 2, {}, 30), exactSurface(40, 4)},
                          {hiddenQuilt(7, {40, 55})}, squareEdges(10));
  ProMdl held = addModel(model);
  ProIntfData* data = nullptr;
  ASSERT_EQ(PROTK_OK, ProIntfDataAlloc(&data));

  const ProIntfDataOptions other = {0x7, 2, 2};
  // The refused options leave the record usable: the next call fills the same one.
  EXPECT_EQ(PROTK_BAD_INPUTS, ProPartToProIntfData(held, &other, data));
  const ProIntfDataOptions options = {0x3, 2, 2};
  ASSERT_EQ(PROTK_OK, ProPartToProIntfData(held, &options, data));

  int edges = 0, surfaces = 0, quilts = 0;
  ProIntfDataEdgeCount(data, &edges);
  ProIntfDataSurfaceCount(data, &surfaces);
  ProIntfDataQuiltCount(data, &quilts);
  EXPECT_EQ(4, edges);
  ASSERT_EQ(2, surfaces);  // the quilt's surface 40 comes with the quilt
  EXPECT_EQ(1, quilts);
  std::vector<int> ids;
  for (int i = 0; i < surfaces; ++i) {
    ProSurfacedata* surface = nullptr;
    ProIntfDataSurfaceGet(data, i, &surface);
    int id = 0;
    ProSurfacedataFieldsGet(surface, nullptr, nullptr, nullptr, nullptr, nullptr, &id);
    ids.push_back(id);
  }
  // Surface 20 is reported under its interface id 30, and being left out of the collection does
  // not keep it out of the interface data.
  EXPECT_EQ((std::vector<int>{10, 30}), ids);

  ProQuiltdata* quilt = nullptr;
  ASSERT_EQ(PROTK_OK, ProIntfDataQuiltGet(data, 0, &quilt));
  EXPECT_EQ(7, quilt->id);
  int size = 0;
  ProArraySizeGet(quilt->surfaces, &size);
  ASSERT_EQ(2, size);
  EXPECT_EQ(4.0, tagOf(quilt->surfaces[0]));
  // A missing surface keeps its place in the quilt's array as a null entry, so whoever walks the
  // array must test each entry before reading it.
  EXPECT_EQ(nullptr, quilt->surfaces[1]);  // no surface 55 in the part
  const ProSurfacedata* kept = quilt->surfaces[0];
  EXPECT_EQ(PROTK_OK, ProQuiltdataMemoryFree(quilt));
  // The quilt's surfaces went with it; the host's own arrays are not the plug-in's to free.
  int id = 0;
  EXPECT_NE(PROTK_OK,
            ProSurfacedataFieldsGet(kept, nullptr, nullptr, nullptr, nullptr, nullptr, &id));
  // The read after the release is recorded as a fault. Taking the faults also empties the record,
  // which is why the second check below expects one again and not two.
  EXPECT_EQ(1u, tk::session().takeFaults().size());
  ProSurfacedata* surface = nullptr;
  ProIntfDataSurfaceGet(data, 0, &surface);
  ProContourdata* contours = nullptr;
  ProSurfacedataContourArrayGet(surface, &contours);
  EXPECT_NE(PROTK_OK, ProArrayFree(&contours));
  EXPECT_EQ(1u, tk::session().takeFaults().size());
  EXPECT_EQ(PROTK_OK, ProIntfDataFree(data));
}

// ---- The golden scene ---------------------------------------------------------------------------

// Every model of the small assembly with its surface 1 as the unit square patch trimmed by the
// loop of edges 1 to 4. GRIPPER's patch is rational; LINK's has a hole (edges 5 to 8, an inner
// contour, one edge stored against the loop) and a second interface surface, filed under
// surface 1 by its contour.
void giveExactSurfaces(tk::Model& model) {
  tk::Surface& surface = model.surfaces[0];
  surface.shape = bilinear(1);
  surface.contours = {contour({1, 2, 3, 4})};
  model.edges = squareEdges(1);
  // The points run v fastest, so the weights 0.5 fall on the corners (0, 1) and (1, 0).
  if (model.name == L"GRIPPER") surface.shape.weights = {1, 0.5, 0.5, 1};
  if (model.name == L"LINK") {
    // The corners run clockwise in (u, v), against the outer loop of edges 1 to 4, which runs
    // counterclockwise.
    std::vector<tk::Edge> hole =
        loopEdges(5, 1, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}});
    // Edge 6 would run from (0.25, 0.75) to (0.75, 0.75). Its curve is stored the other way round
    // and the direction on side 0 is set to match, so the trims have to turn it back for the loop
    // to close.
    hole[1].curves[0] = segment({0.75, 0.75}, {0.25, 0.75});
    hole[1].directions = {1, 0};
    model.edges.insert(model.edges.end(), hole.begin(), hole.end());
    surface.contours.push_back(contour({5, 6, 7, 8}, -1));
    // This must stay the last step: adding to the vector may move its elements, after which the
    // reference to the first surface is no longer valid.
    model.surfaces.push_back(hiddenSurface(2, 2, {contour({1, 2, 3, 4})}));
  }
}

TEST_F(ExactSurfacesTest, SmallAssemblyWithExactSurfacesGivesTheGoldenScene) {
  ProMdl top = openSmallAssembly(giveExactSurfaces);
  ASSERT_TRUE(writeSmallAssemblyTree(*state, top));
  const std::string written = sceneText();

  const std::string golden = goldenText("tests/export/data/small_assembly_nurbs.vrz", written);
  EXPECT_EQ(golden.size(), written.size());
  // Compared as a plain truth value because the scene holds binary blocks; an equality check would
  // print both texts in full on failure. The sizes above give a first hint of the difference.
  EXPECT_TRUE(golden == written)
      << "the walk differs from tests/export/data/small_assembly_nurbs.vrz";
}

}  // namespace
