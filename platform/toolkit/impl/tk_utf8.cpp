#include <cstring>

#include "platform/toolkit/session/session_utf8.h"

namespace tk {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// wchar_t is UTF-32 here and UTF-16 on Windows, where a character above U+FFFF takes a
// surrogate pair.
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

bool isScalar(unsigned long c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The character that starts at text[i], a surrogate pair taken whole; i moves past it. A lone
// surrogate is returned as it is, and is no scalar value.
unsigned long nextCharacter(std::wstring_view text, size_t& i) {
  const unsigned long c = static_cast<unsigned long>(text[i++]);
  if (kUtf16 && c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
    const unsigned long low = static_cast<unsigned long>(text[i]);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++i;
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return c;
}

void appendCharacter(std::wstring& out, unsigned long c) {
  if (kUtf16 && c > 0xFFFF) {
    out.push_back(wchar_t(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(wchar_t(c));
  }
}

// The UTF-8 form of one character into out (at least 4 bytes); its length.
size_t encodeOne(unsigned long c, char* out) {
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
    static const unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || c < kSmallest[length] || !isScalar(c)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    appendCharacter(out, c);
    i += length;
  }
  return out;
}

std::string encodeUtf8(std::wstring_view text) {
  std::string out;
  char bytes[4];
  for (size_t i = 0; i < text.size();) out.append(bytes, encodeOne(nextCharacter(text, i), bytes));
  return out;
}

bool encodeUtf8Bounded(std::wstring_view text, char* out, size_t outSize) {
  if (outSize == 0) return text.empty();
  size_t used = 0;
  char bytes[4];
  for (size_t i = 0; i < text.size();) {
    size_t length = encodeOne(nextCharacter(text, i), bytes);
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
