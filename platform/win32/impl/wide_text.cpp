/*
 * Converts bytes to wide strings that hold one code point per element, and back to UTF-8. The
 * decoders never fail: they put U+FFFD in place of what they cannot read and carry on. The encoder
 * is strict and refuses such values instead, so whatever a decoder returns can be encoded again.
 */
#include "platform/win32/impl/wide_text.h"

namespace vistrel_win32 {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool isSurrogate(unsigned long c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::wstring decodeUtf8(const char* data, size_t size) {
  const auto* s = reinterpret_cast<const unsigned char*>(data);
  std::wstring out;
  out.reserve(size);
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = s[i];
    size_t extra;
    unsigned long c;
    unsigned long minimum;
    if (lead < 0x80) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t n = 1;
    // Stops at the first byte that is not a continuation, leaving it to start the next character.
    // E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
    while (n <= extra && i + n < size && (s[i + n] & 0xC0) == 0x80) {
      c = (c << 6) | (s[i + n] & 0x3F);
      ++n;
    }
    // The minimum refuses overlong forms: C0 80 would decode to 0, below 0x80.
    if (n <= extra || c < minimum || c > 0x10FFFF || isSurrogate(c)) {
      out.push_back(kReplacement);
      i += n;  // a truncated sequence is replaced once, its continuation bytes with it
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += n;
  }
  return out;
}

std::wstring decodeUtf16le(const char* data, size_t size) {
  const auto* s = reinterpret_cast<const unsigned char*>(data);
  std::wstring out;
  out.reserve(size / 2);
  // An odd last byte is dropped.
  const size_t units = size / 2;
  for (size_t i = 0; i < units; ++i) {
    const unsigned long u = s[2 * i] | (s[2 * i + 1] << 8);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const unsigned long low = s[2 * i + 2] | (s[2 * i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    // A surrogate without its partner is replaced alone; the unit after it is still decoded by
    // itself.
    out.push_back(isSurrogate(u) ? kReplacement : static_cast<wchar_t>(u));
  }
  return out;
}

bool encodeUtf8(const std::wstring& text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (wchar_t w : text) {
    const auto c = static_cast<unsigned long>(w);
    // A negative wchar_t turns into a huge unsigned value and is refused here too. On failure out
    // keeps the text encoded so far.
    if (c > 0x10FFFF || isSurrogate(c)) return false;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

}  // namespace vistrel_win32
