/*
 * Checks what exportPartGeometry writes for a single part. A test builds a model in the tk session
 * and exports it, mostly through the write helper; parseScene then turns the scene text back into
 * an outline of statements and a list of objects with decoded arrays. Expectations are set on
 * these and on how often host functions were called. Session and scene outlive a single case, so
 * each table of cases that writes scenes resets the one and reopens the other before every row.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugin/export/PartGeometry.h"
#include "plugin/export/SurfaceCollection.h"
#include "plugin/export/SurfaceTessellation.h"
#include "tests/export/export_fixture.h"

namespace {

// ---- What a part group looks like in the scene file ---------------------------------------------

struct WrittenArray {
  // Decides which of the two vectors blockAt fills; the other stays empty.
  char letter = 0;
  std::vector<float> floats;  // 'c' and 'f'
  std::vector<int32_t> ints;  // 'i'
};

struct WrittenObject {
  std::string name;
  std::map<std::string, WrittenArray> arrays;
  // Filled when parseScene meets the material that follows the object; it stays empty if none
  // does.
  std::string material;
};

// The scene's heads and statements in order ("group G", "flags 1024", "object O", "material M",
// "animation", "transform ..."), and the triangle objects with their binary arrays.
struct WrittenScene {
  std::vector<std::string> outline;
  std::vector<WrittenObject> objects;
};

// A quoted name or one in the xX hexadecimal form, starting at text[at]; at moves past it.
std::string nameAt(const std::string& text, size_t& at) {
  std::string name;
  // Two hexadecimal digits make one byte, so xXc3a9 gives the two UTF-8 bytes of a single accented
  // letter. The name ends at the first character that is not a hexadecimal digit.
  if (text.compare(at, 2, "xX") == 0) {
    at += 2;
    while (at + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
      name += static_cast<char>(std::stoi(text.substr(at, 2), nullptr, 16));
      at += 2;
    }
    return name;
  }
  // at stands on the opening quote, so the search starts one further on. The name reaches to the
  // next quote and at ends up right behind it.
  const size_t end = text.find('"', at + 1);
  name = text.substr(at + 1, end - at - 1);
  at = end + 1;
  return name;
}

// A binary block at text[at]; at moves past it.
WrittenArray blockAt(const std::string& text, size_t& at) {
  const BinaryBlock block = readBinaryBlock(text, at);
  WrittenArray array;
  array.letter = block.letter;
  // readBinaryBlock delivers doubles whatever the type; the letter tells which type to convert
  // them back to, so tests can compare exact floats and integers.
  for (double number : block.numbers) {
    if (array.letter == 'i')
      array.ints.push_back(static_cast<int32_t>(number));
    else
      array.floats.push_back(static_cast<float>(number));
  }
  return array;
}

// at may equal the text's length, as it does after trailing blanks: compare then simply finds no
// match. A larger at would throw.
bool startsWith(const std::string& text, size_t at, const char* prefix) {
  return text.compare(at, std::strlen(prefix), prefix) == 0;
}

// Takes one statement per pass and then jumps to the next newline. It cannot split the text into
// lines beforehand, because binary blocks may contain newline bytes; they are read by
// readBinaryBlock before the newline is searched. Indentation is skipped and nesting is not
// tracked, so the outline is a flat list in file order.
WrittenScene parseScene(const std::string& text) {
  static const char kBlock[] = "\x01\x02\x03";
  WrittenScene scene;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (startsWith(text, at, kBlock)) {  // a streamed block of its own
      // The content is dropped; the call is needed to move at behind the binary data.
      blockAt(text, at);
    } else if (text[at] == '"' && text.find("\" [ \x01\x02\x03", at) == text.find('"', at + 1)) {
      // The condition holds only if the quote closing this name is the one directly followed by
      // bracket and block. Any other line beginning with a quote falls through to the last branch.
      const std::string name = nameAt(text, at);
      at += 3;  // blank, bracket, blank
      WrittenArray array = blockAt(text, at);
      // An array belongs to the object whose head was read last; one that comes before any object
      // is ignored.
      if (!scene.objects.empty()) scene.objects.back().arrays[name] = array;
    } else {
      for (const char* head : {"group ", "object ", "material "}) {
        if (!startsWith(text, at, head)) continue;
        // A copy of the position, so that at still marks the start of the line when the whole line
        // is cut out below.
        size_t nameStart = at + std::strlen(head);
        const std::string name = nameAt(text, nameStart);
        scene.outline.push_back(head + name);
        // The first letter is enough to tell the three heads apart. An object starts a new entry,
        // and a material completes the latest one.
        if (head[0] == 'o') scene.objects.push_back({name, {}, {}});
        if (head[0] == 'm' && !scene.objects.empty()) scene.objects.back().material = name;
      }
      // The last line may lack a newline; find then gives npos and min turns it into the end of
      // the text.
      const size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, end - at);
      // Flags and transforms are kept whole because tests compare their values, while an animation
      // is reduced to the fact that it is there.
      if (startsWith(line, 0, "flags ") || startsWith(line, 0, "transform "))
        scene.outline.push_back(line);
      if (startsWith(line, 0, "animation ")) scene.outline.push_back("animation");
      at = end;
    }
    at = text.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return scene;
}

// ---- Small parts -------------------------------------------------------------------------------

constexpr int kFeature = 10;

// vertices points along x, each with its normal and parameters, and facets triangles (0, j+1, j+2).
tk::Mesh fan(int vertices, int facets) {
  // The two counts are independent: fan(4, 2) gives the facets (0, 1, 2) and (0, 2, 3), while
  // fan(5, 0) gives five points and no facet. y alternates between 0 and 1 so that the points do
  // not lie on one line.
  tk::Mesh mesh;
  for (int i = 0; i < vertices; ++i) {
    mesh.vertices.push_back({double(i), double(i % 2), 0});
    mesh.normals.push_back({0, 0, 1});
    mesh.params.push_back({0.25 * i, 0.5});
  }
  for (int j = 0; j < facets; ++j) mesh.facets.push_back({0, j + 1, j + 2});
  return mesh;
}

// A surface whose colour names it: red is id/255, so its material ends in id:0:0.
tk::Surface surface(int id, tk::Mesh mesh = fan(3, 1)) {
  tk::Surface s;
  s.id = id;
  s.featureId = kFeature;
  s.mesh = std::move(mesh);
  // Holds for ids from 0 to 255: surface 3 gets red 3/255 and is written as 3:0:0. Tests can thus
  // read from the materials which surfaces arrived, and two surfaces built with the same id share
  // a colour.
  s.appearance = tk::Appearance{1, id / 255.0, 0, 0};
  return s;
}

tk::Surface coloured(tk::Surface s, double r, double g, double b) {
  // s is a copy, so the surface passed in can be used again with its old colour.
  s.appearance = tk::Appearance{1, r, g, b};
  return s;
}

tk::Feature feature(int id) {
  tk::Feature f;
  f.id = id;
  return f;
}

// A part with a box of diagonal 100 and one active feature that makes every surface.
tk::Model part(std::vector<tk::Surface> surfaces) {
  tk::Model model = partModel(L"BRACKET");
  // The corner (60, 80, 0) lies 100 from the origin, since 3600 + 6400 = 10000.
  model.outline = std::array<tk::Point, 2>{tk::Point{0, 0, 0}, tk::Point{60, 80, 0}};
  // Has to be the feature that surface() names, because a surface is written only while its
  // feature is active.
  model.features = {feature(kFeature)};
  model.surfaces = std::move(surfaces);
  return model;
}

class PartGeometry : public ExportFixture {
 protected:
  // Adds a check to every export: all working buffers must be empty afterwards. It does not reopen
  // the scene, so a second call in the same test would read the first part's text as well.
  WrittenScene write(ProMdl model, bool writeGeometry = true,
                     const double* transform = kIdentityTransform.data()) {
    exportPartGeometry(*state, model, topPath(model), topPath(model), nullptr, "BRACKET_GROUP",
                       transform, writeGeometry);
    EXPECT_TRUE(buffersEmpty());
    return parseScene(sceneText());
  }

  // Lists the same twelve buffers as soilBuffers. A buffer added to the state belongs in both, or
  // its left-overs go unnoticed.
  bool buffersEmpty() const {
    return state->meshVertices.empty() && state->meshNormals.empty() && state->meshUvs.empty() &&
           state->meshTriangles.empty() && state->trimNedges.empty() && state->trimInside.empty() &&
           state->edgeOrder.empty() && state->edgeNknots.empty() && state->edgeMin.empty() &&
           state->edgeMax.empty() && state->edgeKnot.empty() && state->edgeUvw.empty();
  }

  // Left-overs in every buffer, as a part written before might have left them.
  void soilBuffers() {
    // An export has to clear these itself, both before it appends its own data and when it writes
    // nothing at all.
    state->meshVertices = {1, 2, 3};
    state->meshNormals = {1, 2, 3};
    state->meshUvs = {1, 2};
    state->meshTriangles = {0, 0, 0};
    state->trimNedges = state->trimInside = state->edgeOrder = state->edgeNknots = {1};
    state->edgeMin = state->edgeMax = state->edgeKnot = state->edgeUvw = {1.0};
  }

  static int calls(const char* function) { return tk::session().callCount(function); }
};

std::vector<std::string> materials(const WrittenScene& scene) {
  // Follows the order of the objects in the file, which is colour order and not the order of the
  // surfaces.
  std::vector<std::string> names;
  for (const WrittenObject& object : scene.objects) names.push_back(object.material);
  return names;
}

// ---- Chord heights ------------------------------------------------------------------------------

TEST(ChordHeight, FollowsTheOutlineAndTheQuality) {
  tk::session().reset();
  // The expected values fit fine + (coarse - fine) * -ln(quality) / 5, with 0.05 as coarse and
  // 0.00001 as fine for a diagonal of 100. Quality 0.2 gives 0.00001 + 0.04999 * 1.609438 / 5 =
  // 0.0161012. Below 0.000001 the coarse height is used, and above 1 the logarithm changes sign
  // and the height becomes negative. Without an outline the values are a hundredth of these, as
  // for a diagonal of 1.
  struct Case {
    bool outline;
    double quality;
    double chordHeight;
  } cases[] = {
      {true, 0.2, 0.0161012},   {true, 1.0, 0.00001},       {true, 0.0, 0.05},
      {true, 0.0000009, 0.05},  {true, 0.000001, 0.138138}, {true, 0.001, 0.0690738},
      {true, 1.5, -0.00404384}, {false, 0.2, 0.000161012},  {false, 0.0, 0.0005},
  };
  for (const Case& c : cases) {
    tk::Model model = part({});
    if (!c.outline) model.outline.reset();
    const ChordHeights heights = chordHeightsOf(tk::session().addModel(model));
    // The tolerance is relative because the table has six digits and the heights span several
    // powers of ten; fabs keeps it positive for the negative height.
    EXPECT_NEAR(chordHeightAt(heights, c.quality), c.chordHeight, std::fabs(c.chordHeight) * 1e-5)
        << c.quality << (c.outline ? "" : " without an outline");
  }
  // This test has no fixture, so it clears the session itself before and after.
  tk::session().reset();
}

TEST_F(PartGeometry, PartInputHasTheChordHeightOfTheSettingAndAParameterProjection) {
  state->settings.tessellationQuality = 0.001;
  tk::Surface s = surface(1);
  // The surface tessellates only for a chord height inside this narrow band around the value for
  // quality 0.001. One call with a written object therefore proves that the setting reached the
  // host on the first attempt.
  s.tessellation.minChordHeight = 0.0690738 * (1 - 1e-6);
  s.tessellation.maxChordHeight = 0.0690738 * (1 + 1e-6);
  WrittenScene scene = write(addModel(part({s})));

  EXPECT_EQ(calls("ProSurfaceTessellationGet"), 1);
  ASSERT_EQ(scene.objects.size(), 1u);
  // Three vertices with two parameters each.
  EXPECT_EQ(scene.objects[0].arrays["uv_tex"].floats.size(), 6u);  // the part's input projects
  EXPECT_EQ(calls("ProSurfacetessellationinputAlloc"), 1);
  EXPECT_EQ(calls("ProSurfacetessellationinputFree"), 1);
}

// ---- Retries ------------------------------------------------------------------------------------

TEST_F(PartGeometry, RetriesWalkUpThenDownUntilTheHostAnswers) {
  // The two heights match the outline of part(), so chordHeightAt gives the test the same values
  // as the export computes.
  const ChordHeights heights{0.05, 0.00001};  // diagonal 100
  struct Case {
    const char* name;
    double quality;
    // Quality moves in steps of 0.1, upwards as long as it stays below 1, then downwards from the
    // start value. From 0.2 this gives eight values up to 0.9999999999999999, then 0.1 and 0, so
    // 11 attempts with the first. The odd digits are what repeated addition yields; 0.3 would be a
    // different double. From 0.9 the next step is 1, so the first retry is already 0.8. At 1e300
    // adding 0.1 changes nothing, and only the limit of 100 retries ends the loop.
    std::optional<double> acceptedQuality;  // none: every chord height fails
    bool succeedWithoutResult;
    int attempts;
    bool written;
  } cases[] = {
      {"never: 0.2, eight up, two down", 0.2, std::nullopt, false, 11, false},
      {"the first retry", 0.2, 0.30000000000000004, false, 2, true},
      {"the last upward retry", 0.2, 0.9999999999999999, false, 9, true},
      {"the first downward retry", 0.2, 0.1, false, 10, true},
      {"none upward from 0.9", 0.9, 0.8, false, 2, true},
      {"status 0 without a tessellation stops at once", 0.2, 0.2, true, 1, false},
      {"status 0 without a tessellation ends the retries", 0.2, 0.5, true, 4, false},
      {"a quality far above 1 stops after 100 retries", 1e300, std::nullopt, false, 101, false},
      {"a quality far below 0 stops after 100 retries", -1e300, std::nullopt, false, 101, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    state->settings.tessellationQuality = c.quality;
    tk::Surface s = surface(1);
    s.tessellation.succeedWithoutResult = c.succeedWithoutResult;
    if (c.acceptedQuality) {
      // The band is far narrower than the gap between two steps, so exactly one quality of the
      // sequence is accepted and the number of calls tells which one it was.
      const double h = chordHeightAt(heights, *c.acceptedQuality);
      s.tessellation.minChordHeight = h * (1 - 1e-9);
      s.tessellation.maxChordHeight = h * (1 + 1e-9);
    } else {
      // No chord height comes near this minimum, so each attempt fails.
      s.tessellation.minChordHeight = 1e300;
    }
    WrittenScene scene = write(addModel(part({s})));

    EXPECT_EQ(calls("ProSurfaceTessellationGet"), c.attempts);
    EXPECT_EQ(scene.objects.size(), c.written ? 1u : 0u);
    // One retry input at most, which never gets a parameter projection; a first answer without
    // a tessellation still gets one, though no retry follows.
    const int inputs = (c.attempts > 1 || c.succeedWithoutResult) ? 2 : 1;
    EXPECT_EQ(calls("ProSurfacetessellationinputAlloc"), inputs);
    EXPECT_EQ(calls("ProSurfacetessellationinputFree"), inputs);
    EXPECT_EQ(calls("ProSurfacetessellationinputUvprojectionSet"), 1);
    if (c.written && c.attempts > 1) {
      // The object came from a retry, whose input has no projection, so it has no parameters
      // although the mesh does.
      EXPECT_EQ(scene.objects[0].arrays.count("uv_tex"), 0u);
    }
    EXPECT_TRUE(tk::session().outstanding().empty());
  }
}

// ---- Appending tessellations --------------------------------------------------------------------

TEST_F(PartGeometry, TessellationsOfAColourFollowEachOtherWithRaisedIndices) {
  // These two surfaces deliver half a tessellation. Their five vertices would show at once if they
  // were appended: in the vertex count, and in the indices of the surface that follows.
  auto withoutFacets = [] {
    tk::Surface s = surface(1, fan(5, 0));
    s.tessellation.withFacets = false;
    return s;
  };
  auto withoutVertices = [] {
    tk::Surface s = surface(1, fan(5, 3));
    s.tessellation.withVertices = false;
    return s;
  };
  // The first surface has four vertices, so the second one's triangle (0, 1, 2) becomes (4, 5, 6).
  // It must be the same with a surface without facets in between; its five vertices would
  // otherwise raise the indices to 9, 10 and 11.
  struct Case {
    const char* name;
    std::vector<tk::Surface> surfaces;  // all of one colour
    size_t vertices;
    std::vector<int32_t> triangles;
  } cases[] = {
      {"two surfaces",
       {surface(1, fan(4, 2)), surface(1, fan(3, 1))},
       7,
       {0, 1, 2, 0, 2, 3, 4, 5, 6}},
      {"vertices without facets add nothing",
       {surface(1, fan(4, 2)), withoutFacets(), surface(1)},
       7,
       {0, 1, 2, 0, 2, 3, 4, 5, 6}},
      {"facets without vertices add nothing", {withoutVertices(), surface(1)}, 3, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    tk::Model model = part({});
    for (size_t i = 0; i < c.surfaces.size(); ++i) {
      model.surfaces.push_back(c.surfaces[i]);
      // The surfaces were all built with id 1 to share a colour, and the colour stays when the ids
      // are made distinct here.
      model.surfaces.back().id = static_cast<int>(i) + 1;
    }
    WrittenScene scene = write(addModel(model));
    ASSERT_EQ(scene.objects.size(), 1u);
    WrittenObject& object = scene.objects[0];
    EXPECT_EQ(object.arrays["vertices"].letter, 'c');
    // Three coordinates per vertex.
    EXPECT_EQ(object.arrays["vertices"].floats.size(), 3 * c.vertices);
    EXPECT_EQ(object.arrays["triangles"].letter, 'i');
    EXPECT_EQ(object.arrays["triangles"].ints, c.triangles);
  }
}

TEST_F(PartGeometry, NormalsAndParametersCoverTheVerticesThatHaveThem) {
  auto fewerNormals = [] {
    tk::Surface s = surface(1, fan(4, 2));
    s.mesh->normals.resize(2);
    return s;
  };
  auto without = [](bool normals, bool params) {
    tk::Surface s = surface(1, fan(4, 2));
    s.tessellation.withNormals = normals;
    s.tessellation.withParams = params;
    return s;
  };
  struct Case {
    const char* name;
    std::vector<tk::Surface> surfaces;
    // The arrays are as long as the data the host gave, not padded to the vertex count: two
    // normals for four vertices make 6 floats, and four parameter pairs 8. In the last row only
    // the first surface counts, with 3 * 3 normals and 3 * 2 parameters for seven vertices in all.
    std::optional<size_t> normalFloats, uvFloats;  // none: the array is not written
  } cases[] = {
      {"4 vertices with 2 normals", {fewerNormals()}, 6, 8},
      {"no normals anywhere", {without(false, true)}, std::nullopt, 8},
      {"no parameters anywhere", {without(true, false)}, 12, std::nullopt},
      {"one surface with both, one without", {surface(1, fan(3, 1)), without(false, false)}, 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    tk::Model model = part(c.surfaces);
    for (size_t i = 0; i < model.surfaces.size(); ++i) model.surfaces[i].id = int(i) + 1;
    // One common colour puts all surfaces into a single object, whose arrays then show the sums.
    for (tk::Surface& s : model.surfaces) s.appearance = tk::Appearance{1, 1, 1, 1};
    WrittenScene scene = write(addModel(model));
    ASSERT_EQ(scene.objects.size(), 1u);
    auto& arrays = scene.objects[0].arrays;
    ASSERT_EQ(arrays.count("normals"), c.normalFloats ? 1u : 0u);
    ASSERT_EQ(arrays.count("uv_tex"), c.uvFloats ? 1u : 0u);
    if (c.normalFloats) {
      EXPECT_EQ(arrays["normals"].floats.size(), *c.normalFloats);
    }
    if (c.uvFloats) {
      EXPECT_EQ(arrays["uv_tex"].letter, 'f');  // floats, two per vertex with parameters
      EXPECT_EQ(arrays["uv_tex"].floats.size(), *c.uvFloats);
    }
  }
  tk::session().reset();
  reopenScene();
  WrittenScene scene = write(addModel(part({surface(1, fan(2, 1))})));
  ASSERT_EQ(scene.objects.size(), 1u);
  // Checks the values and not only the counts: fan(2, 1) has the points (0, 0, 0) and (1, 1, 0)
  // with the parameters (0, 0.5) and (0.25, 0.5).
  EXPECT_EQ(scene.objects[0].arrays["vertices"].floats, (std::vector<float>{0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(scene.objects[0].arrays["uv_tex"].floats, (std::vector<float>{0, 0.5f, 0.25f, 0.5f}));
}

// ---- Colour groups ------------------------------------------------------------------------------

TEST_F(PartGeometry, OneObjectPerColourInKeyOrderEachWithItsMaterial) {
  tk::Surface untessellated = coloured(surface(4), 0.2, 0.2, 0.2);
  // This grey would be 51:51:51; it is missing from the outline below because a colour without
  // triangles gets no object.
  untessellated.tessellation.minChordHeight = 1e300;
  ProMdl model = addModel(
      part({coloured(surface(1), 1, 0, 0), coloured(surface(2, fan(4, 2)), 0, 1, 0),
            coloured(surface(3), 0.5, 0.5, 0.5), untessellated, coloured(surface(5), 1, 0, 0)}));
  WrittenScene scene = write(model);

  // Colours are in ascending order of red, 0 before 128 before 255, although the red surface comes
  // first in the part. The middle one shows the rounding: 0.5 * 255 = 127.5 is written as 128.
  EXPECT_EQ(
      scene.outline,
      (std::vector<std::string>{
          "group BRACKET_GROUP", "flags 1024", "object BRACKET", "material bracket:color:0:255:0",
          "object BRACKET", "material bracket:color:128:128:128", "object BRACKET",
          "material bracket:color:255:0:0", "transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}));
  ASSERT_EQ(scene.objects.size(), 3u);
  EXPECT_EQ(scene.objects[0].arrays["vertices"].floats.size(), 12u);
  // Surfaces 1 and 5 share red, the second raised past the first's three vertices.
  EXPECT_EQ(scene.objects[2].arrays["triangles"].ints, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

// ---- Surface and quilt filters ------------------------------------------------------------------

// Surfaces 1 and 2 of the part's own, 3 and 4 in quilt 30 of feature 20.
tk::Model partWithQuilt() {
  // surface() gives all four surfaces feature 10, including 3 and 4. What ties those two to the
  // quilt, and through it to feature 20, is surfaceIds.
  tk::Model model = part({surface(1), surface(2), surface(3), surface(4)});
  tk::Feature quiltFeature = feature(20);
  model.features.push_back(quiltFeature);
  tk::Quilt quilt;
  quilt.id = 30;
  quilt.featureId = 20;
  // Listed in reverse, so a test can tell the quilt's own order from the order of the ids.
  quilt.surfaceIds = {4, 3};
  model.quilts = {quilt};
  return model;
}

TEST_F(PartGeometry, FiltersLeaveOutWhatTheHostDoesNotShow) {
  // Changes to features[1] or quilts[0] reach surfaces 3 and 4 through the quilt and leave 1 and 2
  // alone. Changing the status of features[0] removes everything, since it is the feature of all
  // four surfaces.
  struct Case {
    const char* name;
    void (*change)(tk::Model&);
    std::vector<std::string> written;  // materials, in red order
  } cases[] = {
      {"all shown", [](tk::Model&) {}, {"1", "2", "3", "4"}},
      {"surface of a datum quilt feature",
       [](tk::Model& m) {
         m.features.push_back(feature(11));
         m.features.back().type = PROTK_FEAT_DATUM_QUILT;
         m.surfaces[0].featureId = 11;
       },
       {"2", "3", "4"}},
      {"inactive surface", [](tk::Model& m) { m.surfaces[1].inactive = true; }, {"1", "3", "4"}},
      {"feature not active", [](tk::Model& m) { m.features[0].status = 3; }, {}},
      {"inactive surface of a quilt",
       [](tk::Model& m) { m.surfaces[3].inactive = true; },
       {"1", "2", "3"}},
      {"hidden quilt", [](tk::Model& m) { m.quilts[0].hidden = true; }, {"1", "2"}},
      {"hidden quilt feature", [](tk::Model& m) { m.features[1].hidden = true; }, {"1", "2"}},
      {"quilt's layer status 0", [](tk::Model& m) { m.quilts[0].layerStatus = 0; }, {"1", "2"}},
      {"quilt feature's layer status 0",
       [](tk::Model& m) { m.features[1].layerStatus = 0; },
       {"1", "2"}},
      {"quilt feature of type 1070",
       [](tk::Model& m) { m.features[1].type = PROTK_FEAT_DATUM_QUILT; },
       {"1", "2"}},
      {"quilt feature not active", [](tk::Model& m) { m.features[1].status = 1; }, {"1", "2"}},
      {"a layer status other than 0 passes",
       [](tk::Model& m) { m.quilts[0].layerStatus = 7; },
       {"1", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    tk::Model model = partWithQuilt();
    c.change(model);
    WrittenScene scene = write(addModel(model));
    std::vector<std::string> expected;
    // Red carries the surface id, so the materials name the surfaces written, and colour order is
    // the same as id order.
    for (const std::string& id : c.written) expected.push_back("bracket:color:" + id + ":0:0");
    EXPECT_EQ(materials(scene), expected);
  }
}

TEST_F(PartGeometry, QuiltSurfacesComeAfterTheOwnOnesAndASurfaceDeliveredTwiceCountsTwice) {
  tk::Model model = partWithQuilt();
  // With a single colour all surfaces end up in one object, and the triangle indices reveal the
  // order in which they were appended.
  for (tk::Surface& s : model.surfaces) s.appearance = tk::Appearance{1, 1, 1, 1};
  model.quilts[0].surfaceIds = {4, 3, 4};
  for (int i = 0; i < 4; ++i)
    model.surfaces[i].mesh = fan(3 + i, 1);  // surface n has n + 2 vertices

  SurfaceCollection collection;
  collection.owner = addModel(model);
  // Own surfaces first, then those of the quilts; both visits append to the same collection.
  ProSolidSurfaceVisit(collection.owner, collectSurface, filterVisibleSurface, &collection);
  ProSolidQuiltVisit(collection.owner, collectQuiltSurfaces, filterVisibleQuilt, &collection);
  std::vector<int> ids;
  for (ProSurface s : collection.surfaces) {
    // Makes room first and lets the host write the id straight into the new element.
    ids.push_back(0);
    ProSurfaceIdGet(s, &ids.back());
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 3, 4}));
  // The list keeps surface 4 twice, while the set holds each id once.
  EXPECT_EQ(collection.surfaceIds, (std::set<int>{1, 2, 3, 4}));

  WrittenScene scene = write(collection.owner);
  ASSERT_EQ(scene.objects.size(), 1u);
  // The surfaces 1, 2, 4, 3, 4 have 3, 4, 6, 5 and 6 vertices, so their triangles start at 0, 3,
  // 7, 13 and 18. The different sizes make any other order give other numbers.
  EXPECT_EQ(scene.objects[0].arrays["triangles"].ints,
            (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 7, 8, 9, 13, 14, 15, 18, 19, 20}));
  EXPECT_EQ(calls("ProSurfaceTessellationGet"), 5);
}

// ---- Groups written and not written -------------------------------------------------------------

TEST_F(PartGeometry, GroupHoldsTheAnimationAndTheTransformAndGeometryOnlyWhenAsked) {
  const double placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2.5, 0, -4, 1};
  const std::string transform = "transform 1 0 0 0 0 1 0 0 0 0 1 0 2.5 0 -4 1";
  struct Case {
    bool writeGeometry;
    bool animated;
    // Without geometry the flags statement is missing along with the objects, and neither
    // tessellations nor colours are asked for. The transform is written in each case and stands
    // last.
    std::vector<std::string> outline;
    int tessellations, colourQueries;
  } cases[] = {
      {true,
       true,
       {"group BRACKET_GROUP", "flags 1024", "object BRACKET", "material bracket:color:1:0:0",
        "animation", transform},
       1,
       1},
      {false, true, {"group BRACKET_GROUP", "animation", transform}, 0, 0},
      {false, false, {"group BRACKET_GROUP", transform}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writeGeometry ? "geometry" : c.animated ? "no geometry" : "no animation");
    tk::session().reset();
    reopenScene();
    ProMdl model = addModel(part({surface(1)}));
    state->animationTracks.clear();
    if (c.animated) {
      Transform moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
      const Transform still = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      // The key has to be the path that write passes on, or the export would find no track for the
      // part. The two frames differ by a move of 1 along x.
      state->animationTracks[topPath(model)] = {still, moved};
      state->animationFrameCount = 2;
    }
    // Also covers the rows without geometry, where nothing is appended but the buffers must be
    // emptied all the same.
    soilBuffers();
    EXPECT_EQ(write(model, c.writeGeometry, placed).outline, c.outline);
    EXPECT_EQ(calls("ProSurfaceTessellationGet"), c.tessellations);
    EXPECT_EQ(calls("prodb_get_surface_props"), c.colourQueries);
    EXPECT_EQ(calls("ProSolidSurfaceVisit"), 1);  // surfaces are collected all the same
  }
}

TEST_F(PartGeometry, ModelWithoutVisibleSurfacesWritesNothing) {
  struct Case {
    const char* name;
    std::vector<tk::Surface> surfaces;
    bool writeGeometry;
  } cases[] = {
      {"no surfaces", {}, true},
      {"only an inactive surface", {surface(1)}, true},
      {"only an inactive surface, no geometry asked", {surface(1)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::session().reset();
    reopenScene();
    tk::Model model = part(c.surfaces);
    for (tk::Surface& s : model.surfaces) s.inactive = true;
    ProMdl held = addModel(model);
    // The part has a track whose frames differ, yet the animation alone does not bring about a
    // group.
    state->animationTracks[topPath(held)] = {Transform{}, Transform{1}};
    state->animationFrameCount = 2;
    soilBuffers();
    // Called directly because the check is on the raw text: not even an empty group may appear.
    exportPartGeometry(*state, held, topPath(held), topPath(held), nullptr, "BRACKET_GROUP",
                       kIdentityTransform.data(), c.writeGeometry);
    EXPECT_TRUE(buffersEmpty());
    EXPECT_EQ(sceneText(), "");
    // The tessellation input is released on this early way out as well.
    EXPECT_EQ(calls("ProSurfacetessellationinputFree"), 1);
  }
}

TEST_F(PartGeometry, ColourGroupWithoutTrianglesWritesNoObject) {
  tk::Surface failing = surface(1);
  // The surface is visible but never tessellates. In contrast to a part without visible surfaces,
  // the group with its flags and transform is still written, and only the object is left out.
  failing.tessellation.minChordHeight = 1e300;
  EXPECT_EQ(write(addModel(part({failing}))).outline,
            (std::vector<std::string>{"group BRACKET_GROUP", "flags 1024",
                                      "transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}));
}

// ---- Names and host failures --------------------------------------------------------------------

TEST_F(PartGeometry, LongPartNameIsCutAtACharacterBoundary) {
  tk::Model model = part({surface(1)});
  // The 31 characters take 62 bytes and 15 of them, 30 bytes, are kept. A cut after an odd number
  // of bytes would leave half a character at the end.
  model.name = std::wstring(31, L'\u00e9');  // two bytes each
  WrittenScene scene = write(addModel(model));
  ASSERT_EQ(scene.objects.size(), 1u);
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "\xc3\xa9";
  EXPECT_EQ(scene.objects[0].name, fifteen);
  // The material starts with the part name after the cut, so both are shortened alike.
  EXPECT_EQ(scene.objects[0].material, fifteen + ":color:1:0:0");
}

TEST_F(PartGeometry, HostFailuresOnlyShrinkTheOutput) {
  // A failing name query or conversion costs the name but not the object. Failures on the way to
  // the mesh cost the object, and a surface whose id cannot be read is still written.
  struct Case {
    const char* function;
    size_t objects;
    std::string objectName;
  } cases[] = {
      {"ProMdlNameGet", 1, ""},
      {"ProWstringNarrowCopyN", 1, ""},
      {"ProSurfacetessellationinputAlloc", 0, "BRACKET"},
      {"ProTessellationVerticesGet", 0, "BRACKET"},
      {"ProArraySizeGet", 0, "BRACKET"},
      {"ProSurfaceIdGet", 1, "BRACKET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    tk::session().reset();
    reopenScene();
    ProMdl model = addModel(part({surface(1)}));
    // Set after the model was added, so that the failure strikes the export and not the
    // preparation.
    tk::session().failCall(c.function, PROTK_FAILED);
    WrittenScene scene = write(model);
    // Has to stop the test on a mismatch, because the next lines read objects[0].
    ASSERT_EQ(scene.objects.size(), c.objects);
    if (c.objects) {
      EXPECT_EQ(scene.objects[0].name, c.objectName);
    }
    expectCleanSession();
  }
}

}  // namespace
