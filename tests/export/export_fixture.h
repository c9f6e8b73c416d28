// Shared ground of the export tests: a clean host session, a fresh working directory (so that no
// settings file is read or left behind), and a new PluginState, with exact surfaces off, whose
// scene goes to a scene-file writer over a memory stream. Every test ends with the toolkit checked: nothing it handed out
// may be left unfreed, and no handle may have been misused.
#pragma once

#include "platform/toolkit/session.h"
#include "plugin/core/PluginState.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Deletes the writer, which closes its stream, and returns all that was written. Later calls
  // return the same text.
  const std::string& sceneText();
  // Closes the scene as sceneText does and starts a new one, empty, for a further writing.
  void reopenScene();

  // The session keeps the model; openModel also opens it in the host's window.
  static ProMdl addModel(tk::Model model);
  static ProMdl openModel(tk::Model model);

  PluginState* state = nullptr;

 private:
  void closeScene();

  std::string previousDirectory_;
  std::string directory_;
  char* streamBuffer_ = nullptr;
  size_t streamSize_ = 0;
  std::string text_;
};

// Model builders over the session's records.
tk::Model partModel(const std::wstring& name);
tk::Model assemblyModel(const std::wstring& name, std::vector<tk::Feature> components);
tk::Feature componentFeature(int id, ProMdl model, const tk::Matrix& placement = tk::kIdentity);
tk::Matrix translationMatrix(double x, double y, double z);
