// CP_ACP as Windows-1252. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of their own
// and map to the C1 controls of the same value, both ways, as Windows maps them. A character
// outside the code page becomes its best fit (Ā is A) unless WC_NO_BEST_FIT_CHARS is given, and
// otherwise the default character ('?'). wchar_t holds a whole code point here, so one wide
// character gives one byte.

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/win32/impl/codepage_tables.h"
#include "platform/win32/win32_codepage.h"

namespace {

// The characters of bytes 0x80 to 0x9F.
constexpr wchar_t kHighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t byteToCharacter(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHighCharacters[b - 0x80];
  return static_cast<wchar_t>(b);
}

// True with the byte when the code page holds the character.
bool characterToByte(wchar_t c, unsigned char& b) {
  if ((c >= 0 && c < 0x80) || (c >= 0xA0 && c <= 0xFF)) {
    b = static_cast<unsigned char>(c);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighCharacters[i] == c) {
      b = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// The byte of a character the code page lacks, by best fit; false when it has none.
bool bestFitByte(wchar_t c, unsigned char& b) {
  using vistrel_win32::BestFit;
  const BestFit* end = vistrel_win32::kBestFits + vistrel_win32::kBestFitCount;
  const BestFit* fit = std::partition_point(
      vistrel_win32::kBestFits, end, [c](const BestFit& entry) { return entry.character < c; });
  if (fit == end || fit->character != c) return false;
  b = fit->byte;
  return true;
}

// The character that a letter and a combining mark compose; false when they compose none.
bool compose(wchar_t base, wchar_t mark, wchar_t& composed) {
  using vistrel_win32::Composition;
  const Composition* end = vistrel_win32::kCompositions + vistrel_win32::kCompositionCount;
  const Composition* found = std::partition_point(
      vistrel_win32::kCompositions, end, [base, mark](const Composition& entry) {
        return entry.base < base || (entry.base == base && entry.mark < mark);
      });
  if (found == end || found->base != base || found->mark != mark) return false;
  composed = found->composed;
  return true;
}

// The byte of a character: the code page's own, else its best fit unless that is off.
bool toByte(wchar_t c, bool bestFit, unsigned char& b) {
  return characterToByte(c, b) || (bestFit && bestFitByte(c, b));
}

// The characters that a conversion takes: a negative count takes the text up to and including its
// terminator. None (a count of 0) fails the call.
template <typename Character>
size_t sourceLength(const Character* text, int count) {
  return count < 0 ? std::char_traits<Character>::length(text) + 1 : static_cast<size_t>(count);
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                   int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                   LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (CodePage != CP_ACP || (dwFlags & ~(WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS)) != 0 ||
      !lpWideCharStr || cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr)) {
    return 0;
  }
  const bool bestFit = !(dwFlags & WC_NO_BEST_FIT_CHARS);
  const size_t length = sourceLength(lpWideCharStr, cchWideChar);
  if (length == 0) return 0;

  const char defaultChar = lpDefaultChar ? *lpDefaultChar : '?';
  bool usedDefault = false;
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    // A letter and a mark are composed where the code page holds what they compose, and are
    // converted one by one otherwise.
    unsigned char b;
    wchar_t composed;
    if ((dwFlags & WC_COMPOSITECHECK) && i + 1 < length &&
        compose(lpWideCharStr[i], lpWideCharStr[i + 1], composed) && toByte(composed, bestFit, b)) {
      out.push_back(static_cast<char>(b));
      ++i;
    } else if (toByte(lpWideCharStr[i], bestFit, b)) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(defaultChar);
      usedDefault = true;
    }
  }
  if (out.size() > static_cast<size_t>(INT32_MAX)) return 0;
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  if (cbMultiByte == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(cbMultiByte)) return 0;
  out.copy(lpMultiByteStr, out.size());
  return static_cast<int>(out.size());
}

extern "C" int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                   int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar) {
  // Every byte is a character of the code page: MB_ERR_INVALID_CHARS finds nothing invalid, and
  // MB_PRECOMPOSED is what the conversion does anyway.
  if (CodePage != CP_ACP || (dwFlags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0 ||
      !lpMultiByteStr || cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr)) {
    return 0;
  }
  const size_t length = sourceLength(lpMultiByteStr, cbMultiByte);
  if (length == 0 || length > static_cast<size_t>(INT32_MAX)) return 0;
  if (cchWideChar == 0) return static_cast<int>(length);
  if (length > static_cast<size_t>(cchWideChar)) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  for (size_t i = 0; i < length; ++i) lpWideCharStr[i] = byteToCharacter(s[i]);
  return static_cast<int>(length);
}
