// CP_ACP as Windows-1252. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of their own
// and map to the C1 controls of the same value, both ways, as Windows maps them. Any other
// character outside the code page becomes the default character ('?'); there is no best-fit
// mapping. wchar_t holds a whole code point here, so one wide character gives one byte.

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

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

// A letter followed by a combining mark, as WC_COMPOSITECHECK composes it into one of the
// precomposed letters of the code page.
struct Composition {
  wchar_t base;
  wchar_t mark;
  wchar_t composed;
};

constexpr wchar_t kGrave = 0x0300, kAcute = 0x0301, kCircumflex = 0x0302, kTilde = 0x0303,
                  kDiaeresis = 0x0308, kRing = 0x030A, kCaron = 0x030C, kCedilla = 0x0327;

constexpr Composition kCompositions[] = {
    {L'A', kGrave, 0xC0},       {L'A', kAcute, 0xC1},      {L'A', kCircumflex, 0xC2},
    {L'A', kTilde, 0xC3},       {L'A', kDiaeresis, 0xC4},  {L'A', kRing, 0xC5},
    {L'C', kCedilla, 0xC7},     {L'E', kGrave, 0xC8},      {L'E', kAcute, 0xC9},
    {L'E', kCircumflex, 0xCA},  {L'E', kDiaeresis, 0xCB},  {L'I', kGrave, 0xCC},
    {L'I', kAcute, 0xCD},       {L'I', kCircumflex, 0xCE}, {L'I', kDiaeresis, 0xCF},
    {L'N', kTilde, 0xD1},       {L'O', kGrave, 0xD2},      {L'O', kAcute, 0xD3},
    {L'O', kCircumflex, 0xD4},  {L'O', kTilde, 0xD5},      {L'O', kDiaeresis, 0xD6},
    {L'U', kGrave, 0xD9},       {L'U', kAcute, 0xDA},      {L'U', kCircumflex, 0xDB},
    {L'U', kDiaeresis, 0xDC},   {L'Y', kAcute, 0xDD},      {L'a', kGrave, 0xE0},
    {L'a', kAcute, 0xE1},       {L'a', kCircumflex, 0xE2}, {L'a', kTilde, 0xE3},
    {L'a', kDiaeresis, 0xE4},   {L'a', kRing, 0xE5},       {L'c', kCedilla, 0xE7},
    {L'e', kGrave, 0xE8},       {L'e', kAcute, 0xE9},      {L'e', kCircumflex, 0xEA},
    {L'e', kDiaeresis, 0xEB},   {L'i', kGrave, 0xEC},      {L'i', kAcute, 0xED},
    {L'i', kCircumflex, 0xEE},  {L'i', kDiaeresis, 0xEF},  {L'n', kTilde, 0xF1},
    {L'o', kGrave, 0xF2},       {L'o', kAcute, 0xF3},      {L'o', kCircumflex, 0xF4},
    {L'o', kTilde, 0xF5},       {L'o', kDiaeresis, 0xF6},  {L'u', kGrave, 0xF9},
    {L'u', kAcute, 0xFA},       {L'u', kCircumflex, 0xFB}, {L'u', kDiaeresis, 0xFC},
    {L'y', kAcute, 0xFD},       {L'y', kDiaeresis, 0xFF},  {L'S', kCaron, 0x0160},
    {L's', kCaron, 0x0161},     {L'Z', kCaron, 0x017D},    {L'z', kCaron, 0x017E},
    {L'Y', kDiaeresis, 0x0178},
};

bool compose(wchar_t base, wchar_t mark, wchar_t& composed) {
  for (const Composition& c : kCompositions) {
    if (c.base == base && c.mark == mark) {
      composed = c.composed;
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                   int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                   LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (CodePage != CP_ACP || (dwFlags & ~WC_COMPOSITECHECK) != 0 || !lpWideCharStr ||
      cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr)) {
    return 0;
  }
  // A source length of -1 takes the text up to and including its terminator.
  size_t length;
  if (cchWideChar == -1) {
    length = wcslen(lpWideCharStr) + 1;
  } else if (cchWideChar > 0) {
    length = static_cast<size_t>(cchWideChar);
  } else {
    return 0;
  }

  const char defaultChar = lpDefaultChar ? *lpDefaultChar : '?';
  bool usedDefault = false;
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    wchar_t c = lpWideCharStr[i];
    wchar_t composed;
    if ((dwFlags & WC_COMPOSITECHECK) && i + 1 < length &&
        compose(c, lpWideCharStr[i + 1], composed)) {
      c = composed;
      ++i;
    }
    unsigned char b;
    if (characterToByte(c, b)) {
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
  if (CodePage != CP_ACP || dwFlags != 0 || !lpMultiByteStr || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    return 0;
  }
  size_t length;
  if (cbMultiByte == -1) {
    length = strlen(lpMultiByteStr) + 1;
  } else if (cbMultiByte > 0) {
    length = static_cast<size_t>(cbMultiByte);
  } else {
    return 0;
  }
  if (length > static_cast<size_t>(INT32_MAX)) return 0;
  if (cchWideChar == 0) return static_cast<int>(length);
  if (length > static_cast<size_t>(cchWideChar)) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  for (size_t i = 0; i < length; ++i) lpWideCharStr[i] = byteToCharacter(s[i]);
  return static_cast<int>(length);
}
