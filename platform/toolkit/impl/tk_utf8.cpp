/*
 * Converts between UTF-8 and wide strings, substituting for malformed input instead of failing.
 * Decoding replaces a bad byte and resumes at the next one, so one error does not swallow the
 * valid text after it. Both encoders pass each wide character through encodeOne, and the bounded
 * one stops before a character that does not fit whole.
 */
#include <cstring>

#include "platform/toolkit/session/session_utf8.h"

namespace tk {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool isScalar(unsigned long c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The UTF-8 form of one character into out (at least 4 bytes); its length.
size_t encodeOne(wchar_t wide, char* out) {
  unsigned long c = static_cast<unsigned long>(wide);
  if (!isScalar(c)) c = '?';
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

std::wstring decodeUtf8(std::string_view text) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead byte. For E2 82 AC, 0x7F >> 3 is 0x0F, and the
    // parts 0x2, 0x02 and 0x2C join to 0x20AC.
    unsigned long c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two
    // bytes require.
    static const unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || c < kSmallest[length] || !isScalar(c)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(wchar_t(c));
    i += length;
  }
  return out;
}

std::string encodeUtf8(std::wstring_view text) {
  std::string out;
  char bytes[4];
  for (wchar_t c : text) out.append(bytes, encodeOne(c, bytes));
  return out;
}

bool encodeUtf8Bounded(std::wstring_view text, char* out, size_t outSize) {
  // Without room for a terminator nothing is written, and only an empty text succeeds.
  if (outSize == 0) return text.empty();
  size_t used = 0;
  char bytes[4];
  for (wchar_t c : text) {
    size_t length = encodeOne(c, bytes);
    // One byte stays reserved for the terminator, so used never exceeds outSize - 1.
    if (used + length > outSize - 1) {
      out[used] = '\0';
      return false;
    }
    std::memcpy(out + used, bytes, length);
    used += length;
  }
  out[used] = '\0';
  return true;
}

}  // namespace tk
