// Shared ground of the export tests: a clean host session, a fresh working directory (so that no
// settings file is read or left behind), and a new PluginState, with exact surfaces off, whose
// scene goes to a scene-file writer over a memory stream. Every test ends with the toolkit
// checked: nothing it handed out may be left unfreed, and no handle may have been misused.
// Besides the fixture: builders of the session's model records, and readers of the scene text.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/toolkit/session/session.h"
#include "plugin/core/PluginState.h"
#include "tests/support/host_session.h"
#include "tests/support/plugin_state.h"
#include "tests/support/temporary_directory.h"

class ExportFixture : public HostSessionTest {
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

  TemporaryDirectory directory_{"vistrel-export"};
  WorkingDirectory workingDirectory_{directory_.path()};
  char* streamBuffer_ = nullptr;
  size_t streamSize_ = 0;
  std::string text_;
};

// ---- Model builders over the session's records ----
tk::Model partModel(const std::wstring& name);
tk::Model assemblyModel(const std::wstring& name, std::vector<tk::Feature> components);
tk::Feature componentFeature(int id, ProMdl model, const tk::Matrix& placement = tk::kIdentity);
tk::Matrix translationMatrix(double x, double y, double z);
tk::Contour contour(std::vector<int> edgeIds, int traversal = 1);

using UvPoint = std::array<double, 2>;
// A straight curve of degree 1 from one (u, v) point to another.
tk::Curve segment(UvPoint from, UvPoint to);

// The path of the model itself, length 0.
ProAsmcomppath topPath(ProMdl model);

// ---- Reading the scene text back ----

// The identity as a transform statement writes it.
inline const std::string kIdentityText = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// Every text that stands between `before` and the next `after`, in the order written.
std::vector<std::string> textsBetween(const std::string& text, const std::string& before,
                                      const std::string& after);

// The first quoted text of line at or after from; empty when there is none.
std::string quotedName(const std::string& line, size_t from = 0);

// A binary array block: its letter ('c' and 'f' floats, 'i' ints, 'r' doubles) and its numbers,
// each as a double.
struct BinaryBlock {
  char letter = 0;
  std::vector<double> numbers;
};

// Whether a block head (01 02 03, one of the four letters, the 32-bit count) starts at text[at].
bool binaryBlockAt(const std::string& text, size_t at);
// The block whose head starts at text[at]; at moves past it. A block that runs past the end of
// the text is a failure, and is read only as far as the text goes.
BinaryBlock readBinaryBlock(const std::string& text, size_t& at);
