#include "plugin/export/MechanismAnimation.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/core/PluginState.h"
#include "plugin/core/Transform.h"
#include "scene/orvScene_api.h"

// ---- Frame timing ----

namespace {

// The time step of the animation blocks, in seconds and in milliseconds, in float as the blocks
// carry them.
float frameStep(const PluginState& state) {
  return 1.0f / static_cast<float>(state.animationFrameRate);
}

float frameStepMilliseconds(const PluginState& state) { return frameStep(state) * 1000.0f; }

// Whether every timestamp of frameCount frames fits the 32-bit milliseconds of the block. A count
// beyond that cannot be written, and would make the writer build billions of timestamps.
bool timestampsFit(const PluginState& state, int32_t frameCount) {
  if (frameCount <= 0) return true;
  return static_cast<float>(frameCount - 1) * frameStepMilliseconds(state) < 2147483648.0f;
}

}  // namespace

// ---- Frame file ----

namespace {

// The frame file as a run of words and numbers separated by white space, read the way the C
// library scans "%255s", "%d" and "%f": white space before each is skipped and the character
// that ends a number stays unread. The stream is read in blocks, so that a long animation costs
// one pass over the file and a line of any length costs no more memory than a block.
class FrameFileScanner {
 public:
  static constexpr size_t wordCapacity = 255;

  explicit FrameFileScanner(FILE* stream) : stream_(stream), block_(65536) {}

  // The next run of at most 255 characters other than white space; false at the end of the
  // file. A longer run is read as several words.
  bool readWord() {
    skipSpace();
    wordLength_ = 0;
    for (int c = peek(); c != EOF && !isSpace(c) && wordLength_ < wordCapacity; c = peek()) {
      word_[wordLength_++] = static_cast<char>(c);
      ++position_;
    }
    return wordLength_ > 0;
  }

  bool wordIs(const char* keyword) const {
    return std::strlen(keyword) == wordLength_ && std::memcmp(word_, keyword, wordLength_) == 0;
  }

  // A decimal integer with an optional sign; fails when no digit comes or the value does not
  // fit 32 bits (its digits are still taken).
  bool readInt(int32_t* value) {
    skipSpace();
    const bool negative = peek() == '-';
    if (negative || peek() == '+') ++position_;
    int64_t magnitude = 0;
    bool any = false;
    for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
      if (magnitude <= INT64_C(0x80000000)) magnitude = magnitude * 10 + (c - '0');
      any = true;
      ++position_;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (!any || signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    *value = static_cast<int32_t>(signedValue);
    return true;
  }

  // A number such as 1, -0.5, 2.5e-3, inf or nan; fails on anything else, or when it is longer
  // than any float needs. A number beyond the range of a float gives zero or infinity, with its
  // sign, as "%f" reads it.
  bool readFloat(float* value) {
    skipSpace();
    // A word that cannot begin a number, such as the "Part:" after a record cut short, stays
    // unread for the next record.
    if (!canStartNumber(peek())) return false;
    char token[64];
    size_t length = 0;
    for (int c = peek(); isNumberCharacter(c) && length < sizeof token; c = peek()) {
      token[length++] = static_cast<char>(c);
      ++position_;
    }
    if (length == sizeof token) return false;
    const char* first = token;
    if (length > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+') ++first;
    const std::from_chars_result result = std::from_chars(first, token + length, *value);
    if (result.ptr != token + length) return false;
    if (result.ec == std::errc()) return true;
    double wide = 0.0;
    if (std::from_chars(first, token + length, wide).ec != std::errc()) return false;
    const float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(wide) <= std::numeric_limits<float>::max())
      *value = static_cast<float>(wide);
    else
      *value = wide > 0 ? infinity : -infinity;
    return true;
  }

  // Takes c when it is the next character.
  bool take(char c) {
    if (peek() != static_cast<unsigned char>(c)) return false;
    ++position_;
    return true;
  }

  void skipSpace() {
    while (isSpace(peek())) ++position_;
  }

 private:
  static bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }

  static bool canStartNumber(int c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'i' || c == 'I' ||
           c == 'n' || c == 'N';
  }

  static bool isNumberCharacter(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-';
  }

  // The next character without taking it; EOF at the end of the file.
  int peek() {
    if (position_ == end_) {
      end_ = std::fread(block_.data(), 1, block_.size(), stream_);
      position_ = 0;
      if (end_ == 0) return EOF;
    }
    return block_[position_];
  }

  FILE* stream_;
  std::vector<unsigned char> block_;
  size_t position_ = 0;
  size_t end_ = 0;
  char word_[wordCapacity] = {};
  size_t wordLength_ = 0;
};

// Skips words up to and including keyword; false when the file ends first.
bool skipPast(FrameFileScanner& scanner, const char* keyword) {
  while (scanner.readWord())
    if (scanner.wordIs(keyword)) return true;
  return false;
}

// What follows "Part:": the number of ids, the ids in parentheses (the closing one right after
// the last id), then four rows of three numbers. Nothing reaches path or placement unless the
// whole record reads.
bool readRecord(FrameFileScanner& scanner, ProAsmcomppath* path, Transform* placement) {
  int32_t count = 0;
  if (!scanner.readInt(&count) || count < 1 || count > PROTK_PATH_IDS) return false;
  scanner.skipSpace();
  if (!scanner.take('(')) return false;
  ProAsmcomppath read = {};
  for (int32_t i = 0; i < count; ++i)
    if (!scanner.readInt(&read.comp_id_table[i])) return false;
  if (!scanner.take(')')) return false;
  read.table_num = count;

  Transform matrix = kIdentityTransform;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      float value = 0.0f;
      if (!scanner.readFloat(&value)) return false;
      matrix[4 * row + column] = value;
    }
  *path = read;
  *placement = matrix;
  return true;
}

// A track is still when it has at most one placement or every placement equals the first,
// element by element; a NaN equals nothing.
bool isStill(const std::vector<Transform>& track) {
  for (size_t i = 1; i < track.size(); ++i)
    for (int e = 0; e < 16; ++e)
      if (!(track[i][e] == track[0][e])) return false;
  return true;
}

}  // namespace

void readFraAnimation(PluginState& state, FILE* stream) {
  std::rewind(stream);
  // The tracks come from this file alone: adding to earlier ones would leave more placements
  // than the frame count has timestamps.
  state.animationTracks.clear();
  FrameFileScanner scanner(stream);

  int32_t number = 0;
  if (skipPast(scanner, "parts:")) scanner.readInt(&number);
  if (skipPast(scanner, "frames:") && scanner.readInt(&number) && timestampsFit(state, number))
    state.animationFrameCount = number;

  if (skipPast(scanner, "MaFrame")) {
    scanner.readInt(&number);
    while (scanner.readWord()) {
      if (!scanner.wordIs("Part:")) continue;
      ProAsmcomppath path;
      Transform placement;
      if (readRecord(scanner, &path, &placement)) state.animationTracks[path].push_back(placement);
    }
  }

  for (auto track = state.animationTracks.begin(); track != state.animationTracks.end();) {
    if (isStill(track->second))
      track = state.animationTracks.erase(track);
    else
      ++track;
  }
}

// ---- Animation blocks ----

void writeComponentAnimation(PluginState& state, ProAsmcomppath componentPath,
                             ProAsmcomppath placementPath, const char* name) {
  const auto found = state.animationTracks.find(componentPath);
  if (found == state.animationTracks.end()) return;

  // A placement the host cannot give stays the identity, and so does the inverse of one that
  // has none.
  const Transform placement = componentTransform(placementPath);
  Transform inverse;
  if (!invertTransform(placement.data(), inverse.data())) inverse = kIdentityTransform;

  orvScene_api* api = state.sceneTarget.get_api();
  api->begin_animation("fbx_animation", name);
  const int32_t startTime = 0;
  api->set_param("start_time", PT_INT, &startTime);
  const float duration = static_cast<float>(state.animationFrameCount) * frameStep(state);
  api->set_param("duration", PT_FLOAT, &duration);
  api->set_param("folder", PT_STRING, "Creo animation");

  api->begin_array("matrices");
  Transform relative;
  for (const Transform& frame : found->second) {
    multiplyTransforms(frame.data(), relative.data(), inverse.data());
    api->array_element(PT_MATRIX, relative.data());
  }
  api->end_array();

  api->begin_array("timestamps");
  const float step = frameStepMilliseconds(state);
  for (int32_t i = 0; i < state.animationFrameCount; ++i) {
    const int32_t milliseconds = static_cast<int32_t>(static_cast<float>(i) * step);
    api->array_element(PT_INT, &milliseconds);
  }
  api->end_array();
  api->end_animation();
}
