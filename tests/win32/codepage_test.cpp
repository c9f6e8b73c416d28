/*
 * Converts text between wide characters and the bytes of the ANSI code page, which the expected
 * pairs show to be Windows-1252, and checks both directions. Two helpers wrap the calls for short
 * texts. The tests of round trips, lengths, buffers and refusals call the functions directly,
 * because there the returned count and the untouched rest of the buffer matter. That count is what
 * was written, or what would be needed when the buffer size is 0; a failed call returns 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"

namespace {

// The length is passed explicitly, so no terminator is converted or counted. A failure gives an
// empty string, and the result must fit in 64 bytes. By default a letter and a following accent
// are joined before the conversion.
std::string toAnsi(const std::wstring& text, DWORD flags = WC_COMPOSITECHECK,
                   BOOL* usedDefault = nullptr) {
  char buffer[64] = {};
  const int n = WideCharToMultiByte(CP_ACP, flags, text.c_str(), static_cast<int>(text.size()),
                                    buffer, sizeof buffer, nullptr, usedDefault);
  return std::string(buffer, n > 0 ? n : 0);
}

// The way back, with the same limits: at most 64 wide characters, and an empty string on failure.
std::wstring fromAnsi(const std::string& text) {
  wchar_t buffer[64] = {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), buffer, 64);
  return std::wstring(buffer, n > 0 ? n : 0);
}

TEST(CodePage, CharactersOfTheCodePageBothWays) {
  struct Case {
    unsigned char byte;
    wchar_t character;
  };
  // From 0x80 to 0x9F the page differs from Latin-1, so 0x80 is U+20AC. From 0xA0 on byte and
  // character have the same value, as 0xE9 and U+00E9 do.
  const Case cases[] = {
      {0x41, L'A'},
      {0x80, 0x20AC},
      {0x82, 0x201A},
      {0x8A, 0x0160},
      {0x8C, 0x0152},
      {0x8E, 0x017D},
      {0x91, 0x2018},
      {0x96, 0x2013},
      {0x99, 0x2122},
      {0x9F, 0x0178},
      {0xA0, 0x00A0},
      {0xE9, 0x00E9},
      {0xFF, 0x00FF},
      // The five bytes without a character of their own keep their value.
      {0x81, 0x0081},
      {0x8D, 0x008D},
      {0x8F, 0x008F},
      {0x90, 0x0090},
      {0x9D, 0x009D},
  };
  for (const Case& c : cases) {
    // Cast to int so that the trace shows a number instead of a raw character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(fromAnsi(std::string(1, static_cast<char>(c.byte))), std::wstring(1, c.character));
    EXPECT_EQ(toAnsi(std::wstring(1, c.character)), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // Zero is left out, which gives 255 bytes, each expected to become exactly one wide character.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  wchar_t wide[256];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, all.data(), 255, wide, 256), 255);
  char back[256];
  // Starts as TRUE, so the check below passes only if the call itself reports that no default was
  // needed.
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 255, back, 256, nullptr, &usedDefault), 255);
  EXPECT_EQ(std::string(back, 255), all);
  EXPECT_FALSE(usedDefault);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeTheDefault) {
  struct Case {
    std::wstring text;
    DWORD flags;
    std::string ansi;
    bool usedDefault;
  };
  // U+0080 becomes '?' because byte 0x80 already belongs to U+20AC, unlike U+0081, which keeps its
  // value. For "a" with U+0304 the letter stays and the mark alone turns into '?', giving "a?".
  const Case cases[] = {
      {L"C:\\caf\u00e9", WC_COMPOSITECHECK, "C:\\caf\xe9", false},
      {L"\u0100\u65e5\u0080", WC_COMPOSITECHECK, "???", true},  // no best fit, U+0080 is not 0x80
      {L"x\U0001F600y", WC_COMPOSITECHECK, "x?y", true},        // one wide character, one byte
      {L"e\u0301", WC_COMPOSITECHECK, "\xe9", false},           // composed
      {L"Z\u030c", WC_COMPOSITECHECK, "\x8e", false},
      {L"a\u0304", WC_COMPOSITECHECK, "a?", true},  // no composed form in the page
      {L"e\u0301", 0, "e?", true},                  // left apart without the flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ansi));
    // Neither TRUE nor FALSE. If the call left it alone it would count as used and fail the cases
    // that expect false.
    BOOL usedDefault = -1;
    EXPECT_EQ(toAnsi(c.text, c.flags, &usedDefault), c.ansi);
    EXPECT_EQ(usedDefault != FALSE, c.usedDefault);
  }
  // A caller may give its own default character, and may pass null if it does not want to know
  // whether it was used.
  char buffer[4];
  const char star = '*';
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u65e5", 1, buffer, 4, &star, nullptr), 1);
  EXPECT_EQ(buffer[0], '*');
}

TEST(CodePage, LengthsAndBuffersAsOnWindows) {
  struct Case {
    const char* what;
    // With -1 the text runs up to and including its terminator, so "abc" counts 4; with 3 no
    // terminator is written. Zero and other negative lengths fail.
    int sourceLength;
    int bufferSize;
    int result;
    // May hold a zero byte in the middle, so it is compared by the length in result and not as a C
    // string.
    const char* written;  // the buffer's first bytes afterwards; '#' is untouched
  };
  const Case cases[] = {
      {"terminator included", -1, 8, 4, "abc\0####"},
      {"counted source", 3, 8, 3, "abc#####"},
      {"size query", -1, 0, 4, "########"},
      {"exact fit", -1, 4, 4, "abc\0####"},
      {"one byte short", -1, 3, 0, "###"},
      {"zero source length", 0, 8, 0, "########"},
      {"bad source length", -2, 8, 0, "########"},
      {"negative buffer size", -1, -1, 0, "########"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char narrow[8];
    std::fill(std::begin(narrow), std::end(narrow), '#');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", c.sourceLength,
                                  c.bufferSize ? narrow : nullptr, c.bufferSize, nullptr, nullptr),
              c.result);
    // A too-small buffer fails; the bytes past the given size stay untouched in every case.
    const size_t shown = c.bufferSize > 0 ? static_cast<size_t>(c.bufferSize) : 0;
    // After a failure only the bytes beyond the given size are checked. For "one byte short" that
    // is from index 3 on; what the first three hold is left open.
    for (size_t i = shown; i < 8; ++i) EXPECT_EQ(narrow[i], '#') << i;
    if (c.result > 0 && c.bufferSize > 0) {
      EXPECT_EQ(std::string(narrow, c.result), std::string(c.written, c.result));
    }

    // The same table serves the other direction, since each character of "abc" takes one unit on
    // either side.
    wchar_t wide[8];
    std::fill(std::begin(wide), std::end(wide), L'#');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", c.sourceLength, c.bufferSize ? wide : nullptr,
                                  c.bufferSize),
              c.result);
    for (size_t i = shown; i < 8; ++i) EXPECT_EQ(wide[i], L'#') << i;
    if (c.result > 0 && c.bufferSize > 0) {
      for (int i = 0; i < c.result; ++i) EXPECT_EQ(wide[i], static_cast<wchar_t>(c.written[i]));
    }
  }
}

TEST(CodePage, RefusesOtherCodePagesFlagsAndMissingText) {
  char narrow[8];
  wchar_t wide[8];
  // The text needs two units and the buffer has eight, so in each call only the one unusual
  // argument can be the reason for the 0.
  EXPECT_EQ(WideCharToMultiByte(65001, 0, L"a", -1, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0x400, L"a", -1, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(MultiByteToWideChar(65001, 0, "a", -1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 8, "a", -1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8), 0);
}

}  // namespace
