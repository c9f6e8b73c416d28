#include "tests/export/export_fixture.h"

#include "scene/orvScene_api_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

void ExportFixture::SetUp() {
  tk::session().reset();
  previousDirectory_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "vistrel_export_XXXXXX").string();
  ASSERT_NE(nullptr, mkdtemp(pattern.data()));
  directory_ = pattern;
  ASSERT_EQ(0, chdir(directory_.c_str()));

  delete PluginState::instancePointer;  // a fresh state, whatever ran before
  PluginState::instancePointer = nullptr;
  state = PluginState::instance();
  // Exact surfaces are on by default; only the tests that are about them turn them on here.
  state->settings.includeNURBS = false;
  reopenScene();
}

void ExportFixture::reopenScene() {
  closeScene();
  text_.clear();
  FILE* stream = open_memstream(&streamBuffer_, &streamSize_);
  ASSERT_NE(nullptr, stream);
  // As the export makes it: binary arrays on.
  state->sceneTarget.api = new orvScene_api_file(stream, true);
}

void ExportFixture::TearDown() {
  closeScene();
  delete PluginState::instancePointer;
  PluginState::instancePointer = nullptr;
  state = nullptr;

  EXPECT_EQ(std::vector<std::string>{}, tk::session().outstanding());
  EXPECT_EQ(std::vector<std::string>{}, tk::session().faults());
  tk::session().reset();

  if (!previousDirectory_.empty()) {
    EXPECT_EQ(0, chdir(previousDirectory_.c_str()));
  }
  if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

void ExportFixture::closeScene() {
  if (state && state->sceneTarget.api) {
    delete state->sceneTarget.api;
    state->sceneTarget.api = nullptr;
  }
  if (streamBuffer_) {
    text_.assign(streamBuffer_, streamSize_);
    std::free(streamBuffer_);
    streamBuffer_ = nullptr;
  }
}

const std::string& ExportFixture::sceneText() {
  closeScene();
  return text_;
}

ProMdl ExportFixture::addModel(tk::Model model) { return tk::session().addModel(std::move(model)); }

ProMdl ExportFixture::openModel(tk::Model model) {
  ProMdl held = addModel(std::move(model));
  tk::session().setCurrentModel(held);
  return held;
}

tk::Model partModel(const std::wstring& name) {
  tk::Model model;
  model.name = name;
  model.type = PROTK_MDL_PART;
  return model;
}

tk::Model assemblyModel(const std::wstring& name, std::vector<tk::Feature> components) {
  tk::Model model;
  model.name = name;
  model.type = PROTK_MDL_ASSEMBLY;
  model.features = std::move(components);
  return model;
}

tk::Feature componentFeature(int id, ProMdl model, const tk::Matrix& placement) {
  tk::Feature feature;
  feature.id = id;
  feature.type = PROTK_FEAT_COMPONENT;
  feature.component = model;
  feature.placement = placement;
  return feature;
}

tk::Matrix translationMatrix(double x, double y, double z) {
  tk::Matrix m = tk::kIdentity;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}
