/*
 * Captures what the scene writer writes during an export test and hands it back as a string. The
 * writer hangs on the plugin state and writes into a memory stream, so the state is made before
 * the writer and deleted after it. Reading the text and starting a new scene both go through
 * closeScene, where the stream's buffer becomes text_. The free functions build session records
 * and take the written text apart, binary arrays included.
 */
#include "tests/export/export_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/orvScene_api_file.h"

void ExportFixture::SetUp() {
  HostSessionTest::SetUp();
  state = freshPluginState();
  // Exact surfaces are on by default: off here, and back on only in the tests about them.
  state->settings.includeNURBS = false;
  reopenScene();
}

void ExportFixture::reopenScene() {
  // closeScene puts the old text into text_, so the clear has to follow it. A reference got from
  // sceneText changes here too; a test that compares two scenes must copy the first.
  closeScene();
  text_.clear();
  FILE* stream = open_memstream(&streamBuffer_, &streamSize_);
  ASSERT_NE(nullptr, stream);
  // As the export makes it: binary arrays on.
  state->sceneTarget.api = new orvScene_api_file(stream, true);
}

void ExportFixture::TearDown() {
  // The writer is reached through state, so it has to go before the state does.
  closeScene();
  deletePluginState();
  state = nullptr;
  HostSessionTest::TearDown();
}

void ExportFixture::closeScene() {
  // The writer goes first: the buffer and size of a memory stream are settled only when it is
  // flushed or closed.
  if (state && state->sceneTarget.api) {
    delete state->sceneTarget.api;
    state->sceneTarget.api = nullptr;
  }
  if (streamBuffer_) {
    // Copied by length, since binary arrays hold zero bytes. With streamBuffer_ null afterwards, a
    // second call leaves text_ as it is.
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

tk::Contour contour(std::vector<int> edgeIds, int traversal) {
  tk::Contour c;
  c.traversal = traversal;
  c.edgeIds = std::move(edgeIds);
  return c;
}

tk::Curve segment(UvPoint from, UvPoint to) {
  tk::Curve curve;
  curve.degree = 1;
  // Two points at degree 1 need 2 + 1 + 1 = 4 knots; the doubled end knots make the curve start
  // and end on its points.
  curve.knots = {0, 0, 1, 1};
  curve.points = {{from[0], from[1], 0}, {to[0], to[1], 0}};
  return curve;
}

ProAsmcomppath topPath(ProMdl model) {
  ProAsmcomppath path = {};
  path.owner = model;
  return path;
}

std::vector<std::string> textsBetween(const std::string& text, const std::string& before,
                                      const std::string& after) {
  std::vector<std::string> texts;
  for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
    const size_t start = at + before.size();
    // Without a further `after`, the count npos - start is cut by substr to the rest of the text.
    texts.push_back(text.substr(start, text.find(after, start) - start));
  }
  return texts;
}

std::string quotedName(const std::string& line, size_t from) {
  const size_t open = line.find('"', from);
  if (open == std::string::npos) return "";
  return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

bool binaryBlockAt(const std::string& text, size_t at) {
  // The test for zero is needed because strchr finds its own terminator when asked for a zero
  // byte.
  return at + 8 <= text.size() && text.compare(at, 3, "\x01\x02\x03") == 0 && text[at + 3] != 0 &&
         std::strchr("cfir", text[at + 3]);
}

BinaryBlock readBinaryBlock(const std::string& text, size_t& at) {
  BinaryBlock block;
  if (at + 8 > text.size()) {
    ADD_FAILURE() << "no room for a block head at " << at;
    at = text.size();
    return block;
  }
  block.letter = text[at + 3];
  uint32_t count = 0;
  std::memcpy(&count, text.data() + at + 4, 4);
  at += 8;
  // An 'r' block of 3 numbers takes 8 + 3 * 8 = 32 bytes with its head, an 'i' block of 3 takes
  // 20.
  const size_t width = block.letter == 'r' ? 8 : 4;
  for (uint32_t i = 0; i < count; ++i, at += width) {
    if (at + width > text.size()) {
      ADD_FAILURE() << "a '" << block.letter << "' block of " << count << " runs past the text";
      at = text.size();
      break;
    }
    if (block.letter == 'r') {
      double value = 0;
      std::memcpy(&value, text.data() + at, 8);
      block.numbers.push_back(value);
    } else if (block.letter == 'i') {
      int32_t value = 0;
      std::memcpy(&value, text.data() + at, 4);
      block.numbers.push_back(value);
    } else {
      float value = 0;
      std::memcpy(&value, text.data() + at, 4);
      block.numbers.push_back(value);
    }
  }
  return block;
}
