#include "plugin/export/MechanismAnimation.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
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

  explicit FrameFileScanner(FILE* stream)
      : stream_(stream), block_(65536), cLocale_(_create_locale(LC_NUMERIC, "C")) {}
  ~FrameFileScanner() { _free_locale(cLocale_); }
  FrameFileScanner(const FrameFileScanner&) = delete;
  FrameFileScanner& operator=(const FrameFileScanner&) = delete;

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
    bool negative = false;
    int64_t magnitude = 0;
    if (!readSignedDigits(INT64_C(0x80000000), &negative, &magnitude)) return false;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    *value = static_cast<int32_t>(signedValue);
    return true;
  }

  // A number as "%f" reads one in the C locale, whatever locale the process has: the longest run
  // of characters that is, or begins, a decimal or hexadecimal number, "inf", "infinity" or "nan"
  // (in any case, "nan" also with a parenthesised tail), converted as strtof converts it; a
  // number beyond the range of a float gives infinity or zero. Fails when that run is no whole
  // number, as "1e", "0x" or "-" are not (C libraries differ there; this is the C standard's
  // reading), and what it took stays taken.
  bool readFloat(float* value) {
    skipSpace();
    std::string number;
    if (!cLocale_ || !readNumberText(number)) return false;
    // from_chars rounds as strtof does and is much faster; it leaves hexadecimal numbers and
    // those beyond the range of a float to strtof.
    const char* end = number.data() + number.size();
    const std::from_chars_result fast = std::from_chars(number.data(), end, *value);
    if (fast.ec != std::errc() || fast.ptr != end) {
      *value = _strtof_l(number.c_str(), nullptr, cLocale_);
    }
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
  // Significant digits kept of a number, more than any float needs to round correctly; a
  // longer number is read as these digits followed by a 1 when any later digit is not 0.
  static constexpr size_t kKeptDecimalDigits = 800;
  static constexpr size_t kKeptHexadecimalDigits = 40;
  // An exponent beyond this gives infinity or zero with any kept digits.
  static constexpr int64_t kExponentBound = 100000;

  static bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }

  static bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  static int digitValue(int c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // An optional sign and decimal digits, the value saturated just above bound; false when no
  // digit comes.
  bool readSignedDigits(int64_t bound, bool* negative, int64_t* magnitude) {
    *negative = peek() == '-';
    if (*negative || peek() == '+') ++position_;
    bool any = false;
    for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
      if (*magnitude <= bound) *magnitude = *magnitude * 10 + (c - '0');
      any = true;
      ++position_;
    }
    return any;
  }

  // Takes the letters (lower case given) in either case; false at the first that does not come.
  bool takeLetters(const char* letters) {
    for (; *letters; ++letters) {
      const int c = peek();
      if (c != *letters && c != *letters - 'a' + 'A') return false;
      ++position_;
    }
    return true;
  }

  // The number on the stream as a short text of the same value for strtof: "inf", "nan", "0",
  // or the significant digits as 0.DIGITSeN (0x0.DIGITSpN when hexadecimal), with its sign.
  bool readNumberText(std::string& text) {
    if (peek() == '-') text += '-';
    if (peek() == '-' || peek() == '+') ++position_;
    if (peek() == 'i' || peek() == 'I') {
      if (!takeLetters("inf") || ((peek() == 'i' || peek() == 'I') && !takeLetters("inity"))) {
        return false;
      }
      text += "inf";
      return true;
    }
    if (peek() == 'n' || peek() == 'N') {
      if (!takeLetters("nan")) return false;
      // The tail chooses among NaNs; any NaN does here.
      if (take('(')) {
        for (int c = peek(); c == '_' || digitValue(c, 10) >= 0 || isAsciiLetter(c); c = peek()) {
          ++position_;
        }
        if (!take(')')) return false;
      }
      text += "nan";
      return true;
    }
    const bool leadingZero = take('0');
    const bool hexadecimal = leadingZero && (take('x') || take('X'));
    return readDigitsText(hexadecimal ? 16 : 10, leadingZero && !hexadecimal, text);
  }

  // The digits of a number with at most one point, then its exponent; a digit may already have
  // been taken.
  bool readDigitsText(int base, bool digitTaken, std::string& text) {
    const size_t kept = base == 16 ? kKeptHexadecimalDigits : kKeptDecimalDigits;
    std::string digits;  // from the first that is not 0
    bool laterDigit = false, point = false, any = digitTaken;
    int64_t scale = 0;  // the value is 0.digits times base to the scale
    for (int c = peek();; c = peek()) {
      const int digit = digitValue(c, base);
      if (digit < 0 && (c != '.' || point)) break;
      ++position_;
      if (digit < 0) {
        point = true;
        continue;
      }
      any = true;
      if (digits.empty() && digit == 0) {
        if (point) --scale;
        continue;
      }
      if (digits.size() < kept) {
        digits += static_cast<char>(c);
      } else if (digit != 0) {
        laterDigit = true;
      }
      if (!point) ++scale;
    }
    if (!any) return false;

    const int mark = peek();
    bool negative = false;
    int64_t exponent = 0;
    if (base == 10 ? (mark == 'e' || mark == 'E') : (mark == 'p' || mark == 'P')) {
      ++position_;
      if (!readSignedDigits(kExponentBound, &negative, &exponent)) return false;
      if (negative) exponent = -exponent;
    }
    if (digits.empty()) {
      text += '0';
      return true;
    }
    const int64_t power = (base == 16 ? 4 * scale : scale) + exponent;
    text += base == 16 ? "0x0." : "0.";
    text += digits;
    if (laterDigit) text += '1';
    text += base == 16 ? 'p' : 'e';
    text += std::to_string(std::clamp(power, -kExponentBound, kExponentBound));
    return true;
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
  // Null when the C locale cannot be had, and then no number reads.
  _locale_t cLocale_;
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
