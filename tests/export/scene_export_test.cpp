// The scene-file export as a whole: what it writes before the model, when it writes nothing at
// all, whether it tells a complete file from a failed one, and a golden file of a small assembly.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "plugin/export/SceneExport.h"
#include "tests/export/export_fixture.h"
#include "tests/export/small_assembly.h"
#include "tests/support/golden_file.h"

namespace {

namespace fs = std::filesystem;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

size_t openDescriptors() {
  return size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// Everything the export writes before the model's top group.
std::string expectedPreamble(bool includeNURBS, int upAxis, const char* meterScale) {
  return std::string(includeNURBS ? "//---orvane:zun:7---\n" : "//---orvane:zun:5---\n") +
         "//---import:zun:1---\n"
         "//---id:1---\n"
         "// This is a Vistrel scene file\n"
         "\n"
         "load \"orvgeometry_nurbs.so\" {\n"
         "}\n"
         "load \"orvrtopt.so\" {\n"
         "  \"import_mode\" on,\n"
         "  \"import_merge_groups\" off,\n"
         "  \"import_merge_objects\" off,\n"
         "  \"import_keep_original\" on,\n"
         "  \"import_adjust_environment\" on,\n"
         "  \"import_adjust_camera\" on,\n"
         "  \"import_up_vector\" " +
         std::to_string(upAxis) +
         ",\n"
         "  \"meter_scale\" " +
         meterScale +
         ",\n"
         "  \"ext\" off,\n"
         "}\n";
}

// The fixture's own writer is closed at once: the export makes its own over the file it opens in
// the fixture's working directory.
class SceneExport : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    sceneText();
    state->settings.exportPath = L"scene.vrz";
  }

  // An assembly with a surface of its own and one part, each of one triangle.
  static ProMdl openAssembly(std::vector<tk::Simprep> simpreps = {}) {
    ProMdl part = addModel(trianglePart(L"PIN"));
    tk::Model top = assemblyModel(L"HINGE", {componentFeature(20, part)});
    addOwnSurface(top, 1, 1);
    top.simpreps = std::move(simpreps);
    return openModel(top);
  }

  // A stamp left by an earlier export, which this one must clear or keep.
  void rememberEarlierStamp() {
    state->componentVersions.clear();
    ProVerstamp stamp = nullptr;
    ProMdlVerstampGet(addModel(partModel(L"OLD")), &stamp);
    state->componentVersions[ProAsmcomppath{nullptr, {99}, 1}] = stamp;
  }
  bool keptEarlierStamp() const {
    return state->componentVersions.count(ProAsmcomppath{nullptr, {99}, 1}) == 1;
  }
};

TEST_F(SceneExport, WritesHeaderLinesAndImportOptionsBeforeTheTopGroup) {
  struct Case {
    bool includeNURBS;
    int upAxis;
    const wchar_t* unit;
    const char* meterScaleText;
    float meterScale;
  } cases[] = {
      {true, 2, L"mm", "1000", 1000.0f},
      {false, 5, L"in", "39.3701", 39.37008f},
      {true, 0, L"furlong", "1", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meterScaleText);
    tk::Model part = trianglePart(L"BRACKET");
    part.lengthUnit = c.unit;
    openModel(part);
    state->settings.includeNURBS = c.includeNURBS;
    state->settings.upAxis = c.upAxis;

    EXPECT_TRUE(exportScene(*state));
    const std::string text = fileText("scene.vrz");
    const std::string preamble = expectedPreamble(c.includeNURBS, c.upAxis, c.meterScaleText);
    EXPECT_EQ(preamble, text.substr(0, preamble.size()));
    EXPECT_EQ("\ngroup \"BRACKET\" {\n", text.substr(preamble.size(), 19));
    EXPECT_EQ("}\n", text.substr(text.size() - 2));
    EXPECT_EQ(c.meterScale, state->meterScale);
  }
}

TEST_F(SceneExport, TheHostModeDecidesWhatTheTopGroupHolds) {
  struct Case {
    int mode;
    bool ownSurfaces;
    bool components;
  } cases[] = {
      {1, true, false},
      {2, true, false},
      {5, true, true},
      {3, false, false},
  };
  openAssembly();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const int representationVisits = tk::session().callCount("ProSolidSimprepVisit");
    tk::session().setMode(c.mode);

    EXPECT_TRUE(exportScene(*state));
    const std::string text = fileText("scene.vrz");
    EXPECT_EQ(1u, occurrences(text, "camera \"Current Creo camera\""));
    // The top group and, with the model's own surfaces, their group of the same name.
    EXPECT_EQ(c.ownSurfaces ? 2u : 1u, occurrences(text, "group \"HINGE\" {"));
    EXPECT_EQ(c.components ? 1u : 0u, occurrences(text, "group \"PIN\" {"));
    // The representation is asked for in assembly mode only.
    EXPECT_EQ(c.components ? 1 : 0,
              tk::session().callCount("ProSolidSimprepVisit") - representationVisits);
  }
}

TEST_F(SceneExport, StopsOrFailsWithoutAFileWhereNoneCanBeWritten) {
  struct Case {
    const char* what;
    std::function<void(PluginState&)> arrange;
    std::wstring exportPath;
    bool stampsKept;
    std::vector<tk::Simprep> simpreps;
  } cases[] = {
      {"animation dialog cancelled",
       [](PluginState& s) {
         s.settings.promptForMechanism = true;
         tk::session().scriptDialog("Vistrel_Animation",
                                    {tk::DialogStep::press("Vistrel_Animation_Cancel")});
       },
       L"scene.vrz",
       true,
       {}},
      {"no scene file named", [](PluginState&) {}, L"", true, {}},
      {"no model open",
       [](PluginState&) { tk::session().setCurrentModel(nullptr); },
       L"scene.vrz",
       true,
       {}},
      {"representation pick cancelled",
       [](PluginState&) {},
       L"scene.vrz",
       true,
       {tk::Simprep{5, L"ONE", 2, {}}, tk::Simprep{6, L"TWO", 2, {}}}},
      {"folder missing", [](PluginState&) {}, L"missing\\scene.vrz", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openAssembly(c.simpreps);
    rememberEarlierStamp();
    state->settings.promptForMechanism = false;
    state->settings.exportPath = c.exportPath;
    c.arrange(*state);

    EXPECT_FALSE(exportScene(*state));
    EXPECT_FALSE(fs::exists("scene.vrz"));
    EXPECT_FALSE(fs::exists("missing"));
    EXPECT_EQ(c.stampsKept, keptEarlierStamp());
    EXPECT_EQ(c.stampsKept ? 1u : 0u, state->componentVersions.size());
    EXPECT_EQ(nullptr, state->sceneTarget.file);
    EXPECT_EQ(nullptr, state->sceneTarget.api);
  }
}

TEST_F(SceneExport, AFullDiskIsAFailedExport) {
  openAssembly();
  rememberEarlierStamp();
  state->settings.exportPath = L"/dev/full";
  const size_t descriptors = openDescriptors();

  EXPECT_FALSE(exportScene(*state));
  EXPECT_FALSE(keptEarlierStamp());
  EXPECT_EQ(nullptr, state->sceneTarget.file);
  EXPECT_EQ(nullptr, state->sceneTarget.api);
  EXPECT_EQ(descriptors, openDescriptors());
}

TEST_F(SceneExport, ACompleteFileIsClosedOnceAndTheHandleLetGo) {
  openAssembly();
  rememberEarlierStamp();
  const size_t descriptors = openDescriptors();

  EXPECT_TRUE(exportScene(*state));
  EXPECT_EQ(nullptr, state->sceneTarget.file);
  EXPECT_EQ(nullptr, state->sceneTarget.api);
  // The writer closed the stream; a second close would be a double free, which the sanitizer
  // build reports.
  EXPECT_EQ(descriptors, openDescriptors());
  const std::string text = fileText("scene.vrz");
  EXPECT_EQ("}\n", text.substr(text.size() - 2));
  // Only the stamps of this export remain.
  EXPECT_FALSE(keptEarlierStamp());
  EXPECT_EQ(1u, state->componentVersions.size());
  EXPECT_EQ(1u, state->componentVersions.count(ProAsmcomppath{nullptr, {20}, 1}));
}

// ---- The golden file ----------------------------------------------------------------------------

const char kGolden[] = "tests/export/data/scene_export.vrz";

// LINK swings 90 degrees about z over three frames; BASE stands still and gets no track.
const char kFrames[] =
    "Mechanism run\nparts: 2\nframes: 3\n"
    "MaFrame 1\n"
    "Part: 1 (20) 1 0 0 0 1 0 0 0 1 30 0 0\n"
    "Part: 1 (21) 1 0 0 0 1 0 0 0 1 0 0 0\n"
    "MaFrame 2\n"
    "Part: 1 (20) 0.707107 0.707107 0 -0.707107 0.707107 0 0 0 1 30 0 0\n"
    "Part: 1 (21) 1 0 0 0 1 0 0 0 1 0 0 0\n"
    "MaFrame 3\n"
    "Part: 1 (20) 0 1 0 -1 0 0 0 0 1 30 0 0\n"
    "Part: 1 (21) 1 0 0 0 1 0 0 0 1 0 0 0\n";

// A flat unit square as a B-spline of degree 1, for the exact surface beside the triangle.
tk::BsplineSurface unitSquare() {
  tk::BsplineSurface shape;
  shape.uKnots = {0, 0, 1, 1};
  shape.vKnots = {0, 0, 1, 1};
  shape.points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  return shape;
}

// ARM: LINK (blue, with an exact surface) at 30 along x, BASE (green), a surface of its own, the
// saved views FRONT and TOP, and two representations of which the user picks the one that hides
// BASE.
void openArm() {
  tk::Model link = trianglePart(L"LINK", tk::Appearance{1, 0, 0, 1});
  link.surfaces[0].shape = unitSquare();
  ProMdl linkHeld = tk::session().addModel(link);
  ProMdl base = tk::session().addModel(trianglePart(L"BASE", tk::Appearance{1, 0, 0.6, 0}));

  tk::Model top = assemblyModel(
      L"ARM",
      {componentFeature(20, linkHeld, translationMatrix(30, 0, 0)), componentFeature(21, base)});
  addOwnSurface(top, 1, 1);
  top.views = {{L"FRONT", {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
               {L"TOP", tk::kIdentity}};
  tk::SimprepItem baseHidden;
  baseHidden.path = {21};
  baseHidden.actionType = 3;
  top.simpreps = {tk::Simprep{5, L"MASTER_LIKE", 2, {}},
                  tk::Simprep{6, L"NO_BASE", 2, {baseHidden}}};
  tk::session().setCurrentModel(tk::session().addModel(top));
}

TEST_F(SceneExport, ASmallAssemblyMatchesTheGoldenFile) {
  openArm();
  std::ofstream("arm.fra") << kFrames;
  tk::session().answerSimprepSelect({PROTK_OK, 6});
  tk::session().scriptDialog("Vistrel_Animation",
                             {tk::DialogStep::type("Vistrel_Animation_Inputpanel", L"arm.fra"),
                              tk::DialogStep::press("Vistrel_Animation_Export")});
  state->settings.promptForMechanism = true;
  state->settings.includeNURBS = true;

  ASSERT_TRUE(exportScene(*state));
  const std::string written = fileText("scene.vrz");
  const std::string golden = goldenText(kGolden, written);
  ASSERT_FALSE(golden.empty());
  EXPECT_TRUE(written == golden) << "the export differs from tests/export/data/scene_export.vrz";
}

}  // namespace
