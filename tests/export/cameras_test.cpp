#include <ostream>
#include <string>
#include <vector>

#include "tests/export/export_fixture.h"
#include "tests/support/camera_block.h"

namespace {

// A camera of the plug-in: the block of the output handle with the view's transform and the
// orthographic projection.
std::string viewCamera(const std::string& head, const std::string& transform) {
  return cameraBlock(head, "  transform " + transform + "\n  projection \"orthographic\"\n");
}

// The quoted or hexadecimal name after each "camera " head, in the order written.
std::vector<std::string> cameraHeads(const std::string& text) {
  return textsBetween(text, "\ncamera ", " {\n");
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

  EXPECT_EQ(viewCamera("\"Current Creo camera\"", "0 -1 0 0 1 0 0 0 0 0 1 0 0 0 0 1") +
                viewCamera("\"Top\"", "0.5 0 0 0 0 0 -0.5 0 0 0.5 0 0 0 0 0 1") +
                viewCamera("\"Front\"", kIdentityText),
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

// Cases print as their names in the test output.
void PrintTo(const HostFailure& c, std::ostream* out) { *out << c.what; }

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
  EXPECT_EQ(0u, text.find(viewCamera("\"Current Creo camera\"", c.firstTransform)));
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

  EXPECT_EQ(viewCamera("\"Current Creo camera\"", kIdentityText), sceneText());
}

}  // namespace
