#include "tests/export/export_fixture.h"

#include <string>
#include <vector>

namespace {

// A camera block as the scene file holds it at the top level.
std::string cameraBlock(const std::string& head, const std::string& transform) {
  return "\ncamera " + head +
         " {\n"
         "  reflection map   \"orv_envmap\" {\n"
         "    \"texture\" \"startup.hdr\",\n"
         "    \"format\" 3,\n"
         "    \"radius\" 25,\n"
         "    \"transform\" 0 0 -1 0 1 0 0 0 0 1 0 0 0 0 0 1,\n"
         "  }\n"
         "  position 0 0 2000\n"
         "  direction 0 0 -1\n"
         "  up 0 1 0\n"
         "  fov 55\n"
         "  transform " +
         transform +
         "\n"
         "  projection \"orthographic\"\n"
         "}\n";
}

const char* const kIdentityText = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// The quoted or hexadecimal name after each "camera " head, in the order written.
std::vector<std::string> cameraHeads(const std::string& text) {
  std::vector<std::string> heads;
  const std::string marker = "\ncamera ";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    const size_t start = at + marker.size();
    heads.push_back(text.substr(start, text.find(" {\n", start) - start));
  }
  return heads;
}

tk::Model modelWithViews(std::vector<tk::SavedView> views) {
  tk::Model model = partModel(L"BRACKET");
  model.views = std::move(views);
  return model;
}

class ExportCameras : public ExportFixture {};

TEST_F(ExportCameras, WritesTheCurrentViewThenEverySavedViewInTheHostsOrder) {
  // The current view turned a quarter about z and moved: the camera takes the inverse
  // orientation without the translation. Top is turned about x and zoomed by 2.
  tk::session().setCurrentView({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  ProMdl model = openModel(modelWithViews({
      {L"Top", {2, 0, 0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 5, 6, 7, 1}},
      {L"Front", tk::kIdentity},
  }));

  state->exportCameras(model);

  EXPECT_EQ(cameraBlock("\"Current Creo camera\"", "0 -1 0 0 1 0 0 0 0 0 1 0 0 0 0 1") +
                cameraBlock("\"Top\"", "0.5 0 0 0 0 0 -0.5 0 0 0.5 0 0 0 0 0 1") +
                cameraBlock("\"Front\"", kIdentityText),
            sceneText());
}

TEST_F(ExportCameras, NamesSavedViewsInTheAnsiCodePage) {
  struct Case {
    std::wstring view;
    std::string head;
  };
  const Case cases[] = {
      // é is one byte in the ANSI code page, written in hexadecimal form as any byte above 0x7f.
      {L"Vue caf\u00e9", "xX56756520636166e9"},
      // A character the code page lacks becomes '?'.
      {L"Plan \u03a9", "\"Plan ?\""},
      // A name holds at most the 80 characters of a line.
      {std::wstring(100, L'v'), "\"" + std::string(80, 'v') + "\""},
  };
  std::vector<tk::SavedView> views;
  std::vector<std::string> heads = {"\"Current Creo camera\""};
  for (const Case& c : cases) {
    views.push_back({c.view, tk::kIdentity});
    heads.push_back(c.head);
  }
  ProMdl model = openModel(modelWithViews(views));

  state->exportCameras(model);

  EXPECT_EQ(heads, cameraHeads(sceneText()));
}

const tk::Matrix kTurnedView = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const char* const kTurnedText = "0 -1 0 0 1 0 0 0 0 0 1 0 0 0 0 1";

struct HostFailure {
  const char* what;
  const char* failing;  // the toolkit function that fails on its first call
  std::vector<std::string> heads;
  std::string firstTransform;
};

class CameraHostFailures : public ExportFixture,
                           public ::testing::WithParamInterface<HostFailure> {};

TEST_P(CameraHostFailures, GoOnWithTheOtherViews) {
  const HostFailure& c = GetParam();
  tk::session().setCurrentView(kTurnedView);
  ProMdl model = openModel(modelWithViews({{L"Front", kTurnedView}, {L"Top", kTurnedView}}));
  tk::session().failCall(c.failing, PROTK_UNAVAILABLE, 0, 1);

  state->exportCameras(model);

  const std::string& text = sceneText();
  EXPECT_EQ(c.heads, cameraHeads(text));
  EXPECT_EQ(0u, text.find(cameraBlock("\"Current Creo camera\"", c.firstTransform)));
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraHostFailures,
    ::testing::Values(HostFailure{"UnreadableCurrentViewGivesTheIdentity",
                                  "ProViewMatrixGet",
                                  {"\"Current Creo camera\"", "\"Front\"", "\"Top\""},
                                  kIdentityText},
                      HostFailure{"UnresolvedNameSkipsTheView",
                                  "ProViewNameToView",
                                  {"\"Current Creo camera\"", "\"Top\""},
                                  kTurnedText},
                      HostFailure{"NoNamesGiveTheCurrentViewOnly",
                                  "ProViewNamesGet",
                                  {"\"Current Creo camera\""},
                                  kTurnedText}),
    [](const ::testing::TestParamInfo<HostFailure>& info) { return std::string(info.param.what); });

TEST_F(ExportCameras, AViewMatrixTooShortToInvertGivesTheIdentity) {
  tk::session().setCurrentView({0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1});
  ProMdl model = openModel(modelWithViews({}));

  state->exportCameras(model);

  EXPECT_EQ(cameraBlock("\"Current Creo camera\"", kIdentityText), sceneText());
}

}  // namespace
