// Model files read into the session: every kind of content where the toolkit reads it, the small
// assembly of the export tests from a file giving their golden scenes byte for byte, and the
// example files and the example of docs/model-file.md.
#include "platform/host/model_file.h"

#include <string>

#include "platform/host/demo_assembly_json.h"
#include "tests/export/export_fixture.h"
#include "tests/export/small_assembly.h"
#include "tests/support/golden_file.h"

namespace {

// Feeds JSON model descriptions to the host's reader and checks what the toolkit session holds
// afterwards. Text is parsed into a host::ModelFile, loadModelFile turns that into session models,
// and the tests then look at those models through the returned pointers or through tk::session().
// That session is shared state, so a test that loads several files resets it between them. The
// scene test goes one step further and writes the loaded tree out, comparing the text with a
// stored golden file. Repository files are found through VISTREL_SOURCE_DIR, so the working
// directory does not matter.
std::string sourceFile(const std::string& path) {
  return fileText(std::string(VISTREL_SOURCE_DIR) + "/" + path);
}

// Returns the session's current model rather than the list loadModelFile gives back, so the result
// depends on the file's "open" entry: it is null for a file that opens none.
ProMdl loadFile(const std::string& path) {
  host::loadModelFile(host::readModelFile(std::string(VISTREL_SOURCE_DIR) + "/" + path));
  return tk::session().currentModel();
}

// ---- The golden scenes --------------------------------------------------------------------------

using ModelFileGolden = ExportFixture;

TEST_F(ModelFileGolden, SmallAssemblyFromAFileGivesTheGoldenScenes) {
  const struct {
    const char* model;
    const char* golden;
    // Becomes includeNURBS for the case, so it has to match the settings under which the golden
    // file was made.
    bool exact;
  } cases[] = {
      {"tests/host/data/small_assembly.json", "tests/export/data/small_assembly.vrz", false},
      {"tests/host/data/small_assembly_nurbs.json", "tests/export/data/small_assembly_nurbs.vrz",
       true},
  };
  for (const auto& c : cases) {
    // Both the session and the scene start anew for each case. The comparison below is of the
    // whole text, so anything left from the first case would make the second differ.
    tk::session().reset();
    reopenScene();
    state->settings.includeNURBS = c.exact;
    ProMdl top = loadFile(c.model);
    ASSERT_NE(nullptr, top) << c.model;
    ASSERT_TRUE(writeSmallAssemblyTree(*state, top)) << c.model;
    const std::string golden = sourceFile(c.golden);
    // An empty golden would equal an empty scene, and the comparison would then pass without
    // having checked anything.
    ASSERT_FALSE(golden.empty()) << c.golden;
    // Compared inside EXPECT_TRUE so that a failure names the two files instead of printing both
    // scenes in full.
    EXPECT_TRUE(golden == sceneText()) << c.model << " differs from " << c.golden;
    expectCleanSession();
  }
}

// ---- Every kind of content ----------------------------------------------------------------------

// The assembly comes before the parts it places, and one of its components is not available.
const char* const kEverything = R"({
  "open": "TOP",
  "view": [0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1],
  "defaultAppearance": {"rgb": [0.5, 0.5, 0.5], "factor": 0.8},
  "models": [
    {
      "name": "TOP", "type": "assembly", "versionStamp": "7", "lengthUnit": "inch",
      "outline": [[-1, -2, -3], [4, 5, 6]],
      "features": [
        {"id": 3, "component": "PART", "placement": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 8, 7, 1]},
        {"id": 4, "component": null, "status": 2, "hidden": true, "layerStatus": "hidden"},
        {"id": 5, "component": "PART"}
      ],
      "layers": [{"id": 30, "displayStatus": "isolated", "items": [{"feature": 4}]}],
      "views": [{"name": "ISO", "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2]}],
      "simpreps": [
        {"id": 8, "name": "REP", "items": [{"path": [3], "action": "reverse"}, {"path": null, "action": 2}]},
        {"id": 9, "name": "OTHER", "defaultRule": 1}
      ]
    },
    {
      "name": "PART", "type": "part",
      "appearance": {"rgb": [0.1, 0.2, 0.3]},
      "features": [{"id": 1}, {"id": 2, "type": "datumQuilt", "status": "active", "layerStatus": 0}],
      "surfaces": [
        {"id": 10, "feature": 1, "interfaceId": 110, "inactive": true,
         "appearance": {"rgb": [1, 0.5, 0], "factor": 0.5},
         "bspline": {"uDegree": 1, "vDegree": 2, "uKnots": [0, 0, 2, 2], "vKnots": [0, 0, 0, 1, 1, 1],
                     "weights": [1, 2, 1, 1, 2, 1],
                     "points": [[0, 0, 0], [0, 1, 1], [0, 2, 0], [2, 0, 0], [2, 1, 1], [2, 2, 0]]},
         "contours": [{"edges": [40]}, {"traversal": -1, "edges": [40, 41]}]},
        {"id": 11, "feature": 2,
         "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 2, 1]]},
         "tessellation": {"minChordHeight": 0.5, "maxChordHeight": 2, "failStatus": -4,
                          "noResult": true, "withhold": ["normals", "triangles"]}}
      ],
      "quilts": [{"id": 20, "feature": 2, "hidden": true, "layerStatus": 3, "surfaces": [11]}],
      "edges": [
        {"id": 40, "sides": [
          {"surface": 10, "direction": 1,
           "curve": {"degree": 2, "knots": [0, 0, 0, 1, 1, 1], "weights": [1, 0.5, 1],
                     "points": [[0, 0], [0.5, 1], [1, 0]]}},
          {"surface": 77, "curve": {"kind": 7}}]},
        {"id": 41, "sides": [{"surface": 10}, {}]}
      ],
      "layers": [
        {"id": 31, "displayStatus": 0,
         "items": [{"feature": 1}, {"quilt": 20}, {"surface": 11}]},
        {"id": 32}
      ]
    }
  ]
})";

using ModelFileContent = HostSessionTest;

// Walks through the session models in the order of kEverything. Many entries there leave keys out
// on purpose, so the checks cover the defaults as well as the values given, and names such as
// "hidden" as well as plain numbers for the same kind of field. The ASSERT lines guard the
// indexing and dereferencing that follow them.
TEST_F(ModelFileContent, EveryKindOfContentReachesTheSession) {
  const host::ModelFile file = host::parseModelFile(kEverything, "everything.json");
  const std::vector<ProMdl> held = host::loadModelFile(file);
  // The models come back in file order, TOP first and PART second, although TOP refers to PART
  // before it is defined.
  ASSERT_EQ(2u, held.size());
  const tk::Model& top = *held[0];
  const tk::Model& part = *held[1];

  // PART is last in the file and would be the current model if "open" were ignored.
  EXPECT_EQ(held[0], tk::session().currentModel());
  EXPECT_EQ(PROTK_MODE_ASSEMBLY, tk::session().mode());
  EXPECT_EQ((tk::Matrix{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}),
            tk::session().currentView());
  ASSERT_TRUE(tk::session().defaultAppearance());
  // Exact equality holds because the parsed number and the literal are the same nearest double; a
  // detour through float would break it.
  EXPECT_EQ(0.8, tk::session().defaultAppearance()->factor);
  EXPECT_EQ(0.5, tk::session().defaultAppearance()->green);

  EXPECT_EQ(L"TOP", top.name);
  EXPECT_EQ(PROTK_MDL_ASSEMBLY, top.type);
  EXPECT_EQ("7", top.versionStamp);
  EXPECT_EQ(L"inch", top.lengthUnit);
  ASSERT_TRUE(top.outline);
  EXPECT_EQ((tk::Point{-1, -2, -3}), (*top.outline)[0]);
  EXPECT_EQ((tk::Point{4, 5, 6}), (*top.outline)[1]);
  // The file's defaultAppearance belongs to the session and is not copied into a model that has no
  // appearance of its own.
  EXPECT_FALSE(top.appearance);
  ASSERT_EQ(3u, top.features.size());
  // The feature gives no "type"; its "component" key alone makes it a component.
  EXPECT_EQ(PROTK_FEAT_COMPONENT, top.features[0].type);
  // The same object as the loaded part, not a copy. Feature 5 places it a second time and must
  // point to it too.
  EXPECT_EQ(held[1], top.features[0].component);
  // The sixteen numbers keep their file order, so the translation 9, 8, 7 sits at indices 12 to
  // 14.
  EXPECT_EQ(9, top.features[0].placement[12]);
  EXPECT_EQ(nullptr, top.features[1].component);  // not available
  EXPECT_EQ(2, top.features[1].status);
  EXPECT_TRUE(top.features[1].hidden);
  EXPECT_EQ(PROTK_LAYER_ITEM_HIDDEN, top.features[1].layerStatus);
  EXPECT_EQ(held[1], top.features[2].component);
  EXPECT_EQ(tk::kIdentity, top.features[2].placement);
  ASSERT_EQ(1u, top.layers.size());
  EXPECT_EQ(PROTK_LAYER_ISOLATED, top.layers[0].displayStatus);
  ASSERT_EQ(1u, top.layers[0].items.size());
  EXPECT_EQ(PROTK_ITEM_FEATURE, top.layers[0].items[0].type);
  EXPECT_EQ(4, top.layers[0].items[0].id);
  ASSERT_EQ(1u, top.views.size());
  EXPECT_EQ(L"ISO", top.views[0].name);
  // The last element differs from an identity matrix on purpose: a 2 here shows that the matrix is
  // taken over without being normalised.
  EXPECT_EQ(2, top.views[0].matrix[15]);
  ASSERT_EQ(2u, top.simpreps.size());
  EXPECT_EQ(8, top.simpreps[0].id);
  EXPECT_EQ(L"REP", top.simpreps[0].name);
  // REP has no "defaultRule" and gets the include rule, while OTHER below gives its rule as the
  // number 1.
  EXPECT_EQ(PROTK_SIMPREP_RULE_INCLUDE, top.simpreps[0].defaultRule);
  ASSERT_EQ(2u, top.simpreps[0].items.size());
  EXPECT_TRUE(top.simpreps[0].items[0].hasPath);
  EXPECT_EQ(std::vector<int>{3}, top.simpreps[0].items[0].path);
  EXPECT_EQ(PROTK_SIMPREP_REVERSE, top.simpreps[0].items[0].actionType);
  // A null path is recorded as having no path, which hasPath keeps apart from a path that is
  // given.
  EXPECT_FALSE(top.simpreps[0].items[1].hasPath);
  EXPECT_EQ(2, top.simpreps[0].items[1].actionType);
  EXPECT_EQ(1, top.simpreps[1].defaultRule);
  EXPECT_TRUE(top.simpreps[1].items.empty());

  EXPECT_EQ(PROTK_MDL_PART, part.type);
  // PART names neither a version stamp nor a unit, so this and the next line check the defaults.
  EXPECT_EQ("1", part.versionStamp);
  EXPECT_EQ(L"mm", part.lengthUnit);
  EXPECT_FALSE(part.outline);
  ASSERT_TRUE(part.appearance);
  EXPECT_EQ(0.3, part.appearance->blue);
  EXPECT_EQ(1.0, part.appearance->factor);
  ASSERT_EQ(2u, part.features.size());
  EXPECT_EQ(0, part.features[0].type);
  EXPECT_EQ(PROTK_FEAT_DATUM_QUILT, part.features[1].type);
  EXPECT_EQ(0, part.features[1].layerStatus);

  ASSERT_EQ(2u, part.surfaces.size());
  const tk::Surface& exact = part.surfaces[0];
  EXPECT_EQ(10, exact.id);
  EXPECT_EQ(110, exact.interfaceId);
  EXPECT_EQ(1, exact.featureId);
  EXPECT_TRUE(exact.inactive);
  ASSERT_TRUE(exact.appearance);
  EXPECT_EQ(0.5, exact.appearance->factor);
  EXPECT_EQ(1.0, exact.appearance->red);
  EXPECT_EQ(1, exact.shape.uDegree);
  EXPECT_EQ(2, exact.shape.vDegree);
  // The sizes fit together: 4 knots at degree 1 give 4 - 1 - 1 = 2 points in u, 6 knots at degree
  // 2 give 6 - 2 - 1 = 3 in v, hence 2 * 3 = 6 weights and points.
  EXPECT_EQ((std::vector<double>{0, 0, 2, 2}), exact.shape.uKnots);
  EXPECT_EQ((std::vector<double>{0, 0, 0, 1, 1, 1}), exact.shape.vKnots);
  EXPECT_EQ((std::vector<double>{1, 2, 1, 1, 2, 1}), exact.shape.weights);
  ASSERT_EQ(6u, exact.shape.points.size());
  // Points run fastest in v: index 4 is 1 * 3 + 1, the second point in u and the second in v.
  EXPECT_EQ((tk::Point{2, 1, 1}), exact.shape.points[4]);
  EXPECT_FALSE(exact.mesh);
  ASSERT_EQ(2u, exact.contours.size());
  EXPECT_EQ(1, exact.contours[0].traversal);
  EXPECT_EQ(-1, exact.contours[1].traversal);
  EXPECT_EQ((std::vector<int>{40, 41}), exact.contours[1].edgeIds);
  // The contour points back at the surface in its final place inside part.surfaces. A pointer
  // taken before that vector grew or the surface was moved would fail here.
  EXPECT_EQ(&exact, exact.contours[1].surface);

  const tk::Surface& meshed = part.surfaces[1];
  EXPECT_FALSE(meshed.interfaceId);
  EXPECT_FALSE(meshed.inactive);
  EXPECT_TRUE(meshed.shape.uKnots.empty());
  ASSERT_TRUE(meshed.mesh);
  EXPECT_EQ(3u, meshed.mesh->vertices.size());
  EXPECT_TRUE(meshed.mesh->normals.empty());
  EXPECT_TRUE(meshed.mesh->params.empty());
  // The corner order 0, 2, 1 is kept as written, since it decides which way the triangle faces.
  EXPECT_EQ((std::vector<std::array<int, 3>>{{0, 2, 1}}), meshed.mesh->facets);
  const tk::TessellationBehaviour& behaviour = meshed.tessellation;
  EXPECT_EQ(0.5, behaviour.minChordHeight);
  EXPECT_EQ(2.0, behaviour.maxChordHeight);
  // The file gives the status as the number -4.
  EXPECT_EQ(PROTK_NOT_FOUND, behaviour.failStatus);
  EXPECT_TRUE(behaviour.succeedWithoutResult);
  // "withhold" lists what to leave out, so the flags are its inverse: "normals" and "triangles"
  // clear theirs, and the two not listed stay true.
  EXPECT_TRUE(behaviour.withVertices);
  EXPECT_FALSE(behaviour.withNormals);
  EXPECT_TRUE(behaviour.withParams);
  EXPECT_FALSE(behaviour.withFacets);
  // Compared with a default-constructed object, so a changed default needs no edit here.
  EXPECT_EQ(tk::TessellationBehaviour().maxChordHeight, exact.tessellation.maxChordHeight);

  ASSERT_EQ(1u, part.quilts.size());
  EXPECT_EQ(20, part.quilts[0].id);
  EXPECT_EQ(2, part.quilts[0].featureId);
  EXPECT_TRUE(part.quilts[0].hidden);
  EXPECT_EQ(3, part.quilts[0].layerStatus);
  EXPECT_EQ(std::vector<int>{11}, part.quilts[0].surfaceIds);

  ASSERT_EQ(2u, part.edges.size());
  const tk::Edge& curved = part.edges[0];
  // No surface 77 exists in the part; the id is kept all the same.
  EXPECT_EQ((std::array<int, 2>{10, 77}), curved.surfaceIds);
  // The second side gives no direction and gets 0.
  EXPECT_EQ((std::array<int, 2>{1, 0}), curved.directions);
  ASSERT_TRUE(curved.curves[0]);
  EXPECT_EQ(tk::kCurveBspline, curved.curves[0]->kind);
  EXPECT_EQ(2, curved.curves[0]->degree);
  EXPECT_EQ((std::vector<double>{1, 0.5, 1}), curved.curves[0]->weights);
  // Edge curve points have two coordinates in the file; the third is filled with 0.
  EXPECT_EQ((tk::Point{0.5, 1, 0}), curved.curves[0]->points[1]);
  ASSERT_TRUE(curved.curves[1]);
  EXPECT_EQ(7, curved.curves[1]->kind);  // a curve the host keeps in another form
  EXPECT_TRUE(curved.curves[1]->points.empty());
  // An empty side still takes its place in the pair, with surface id 0 and no curve.
  EXPECT_EQ((std::array<int, 2>{10, 0}), part.edges[1].surfaceIds);
  EXPECT_FALSE(part.edges[1].curves[0]);

  ASSERT_EQ(2u, part.layers.size());
  // A 0 that is written out stays 0; layer 32, which leaves the key out, becomes displayed
  // instead.
  EXPECT_EQ(0, part.layers[0].displayStatus);
  ASSERT_EQ(3u, part.layers[0].items.size());
  EXPECT_EQ(PROTK_ITEM_FEATURE, part.layers[0].items[0].type);
  EXPECT_EQ(PROTK_ITEM_QUILT, part.layers[0].items[1].type);
  EXPECT_EQ(20, part.layers[0].items[1].id);
  EXPECT_EQ(PROTK_ITEM_SURFACE, part.layers[0].items[2].type);
  EXPECT_EQ(PROTK_LAYER_DISPLAYED, part.layers[1].displayStatus);
}

// A missing "open" and an "open" of null mean different things: the first falls back to the last
// model in the file, the second leaves the session without a current model even though A was
// loaded. The session's mode follows the model that was opened.
TEST_F(ModelFileContent, WithoutAnOpenModelTheLastOneIsOpenedAndNullOpensNone) {
  host::loadModelFile(host::parseModelFile(
      R"({"models": [{"name": "A", "type": "part"}, {"name": "B", "type": "part"}]})", "x.json"));
  ASSERT_NE(nullptr, tk::session().currentModel());
  EXPECT_EQ(L"B", tk::session().currentModel()->name);
  EXPECT_EQ(PROTK_MODE_PART, tk::session().mode());

  // The second file defines a model A again, and B must not linger as the current model.
  tk::session().reset();
  host::loadModelFile(host::parseModelFile(
      R"({"open": null, "models": [{"name": "A", "type": "part"}]})", "x.json"));
  EXPECT_EQ(nullptr, tk::session().currentModel());
  EXPECT_EQ(PROTK_MODE_NONE, tk::session().mode());
}

// ---- The example files --------------------------------------------------------------------------

TEST_F(ModelFileContent, TheExampleFilesLoadAndTheDemoIsBuiltInAsItIs) {
  for (const char* path : {"examples/models/demo_assembly.json", "examples/models/single_part.json",
                           "examples/models/representations.json"}) {
    tk::session().reset();
    EXPECT_NO_THROW(loadFile(path)) << path;
    EXPECT_NE(nullptr, tk::session().currentModel()) << path;
  }
  // The built-in text must equal the example file byte for byte, so the two have to change
  // together. The size works because kDemoAssembly is an array; the 1 taken off is its terminating
  // null.
  EXPECT_EQ(sourceFile("examples/models/demo_assembly.json"),
            std::string(kDemoAssembly, sizeof kDemoAssembly - 1));

  // The example of docs/model-file.md.
  const std::string doc = sourceFile("docs/model-file.md");
  // Takes the first JSON block of the document. The opening fence with its newline is 8 characters
  // long, which is the 8 in the offsets below.
  const size_t start = doc.find("```json\n");
  // Without a match, npos + 8 would wrap round to 7 and the search would go on from there.
  ASSERT_NE(std::string::npos, start);
  // Searching from start itself would find the opening fence again.
  const size_t end = doc.find("```", start + 8);
  tk::session().reset();
  const host::ModelFile example =
      host::parseModelFile(doc.substr(start + 8, end - start - 8), "doc");
  EXPECT_EQ(3u, example.models.size());
}

}  // namespace
