/*
 * Checks the Windows forms of bounded wide string copy and append and of opening a file by a wide
 * name. The string test gives each call a size smaller than the real buffer, so that a write past
 * the stated end can be seen. The file tests work in a temporary directory of their own. Where
 * platforms behave differently, the expected result comes from the known functions, so one test
 * covers each behaviour.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/win32/win32.h"
#include "tests/support/golden_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/win32/known_differences.h"

namespace {

TEST(WideStrings, BoundedCopyAndAppend) {
  struct Case {
    const char* what;
    bool append;
    const wchar_t* start;  // the destination's text before the call
    // Counted in wide characters with the terminator: "abc" fits in 4, but 3 gives ERANGE and
    // leaves the destination empty.
    size_t size;
    const wchar_t* src;
    errno_t result;
    const wchar_t* text;  // the destination's text after the call
  };
  const Case cases[] = {
      {"copy", false, L"old", 8, L"abc", 0, L"abc"},
      {"copy exact fit", false, L"old", 4, L"abc", 0, L"abc"},
      {"copy too long", false, L"old", 3, L"abc", ERANGE, L""},
      {"copy null source", false, L"old", 8, nullptr, EINVAL, L""},
      {"append", true, L"ab", 8, L"cd", 0, L"abcd"},
      {"append exact fit", true, L"ab", 5, L"cd", 0, L"abcd"},
      {"append too long", true, L"ab", 4, L"cd", ERANGE, L""},
      {"append null source", true, L"ab", 8, nullptr, EINVAL, L""},
      {"append to unterminated", true, L"abcdefgh", 4, L"x", known::unterminatedAppendResult(),
       L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wchar_t dest[16];
    std::fill(std::begin(dest), std::end(dest), L'#');
    std::wcscpy(dest, c.start);
    // Takes all 16 characters, including those after the terminator, to compare the part beyond
    // the stated size later.
    const std::wstring before(dest, 16);
    const errno_t result = c.append ? wcscat_s(dest, c.size, c.src) : wcscpy_s(dest, c.size, c.src);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::wstring(dest), c.text);
    EXPECT_EQ(std::wstring(dest + c.size, 16 - c.size), before.substr(c.size));  // nothing past
  }
  wchar_t one[1] = {L'x'};
  EXPECT_EQ(wcscpy_s(nullptr, 4, L"a"), EINVAL);
  // With size 0 there is no room even for a terminator, so the destination must keep its 'x'.
  EXPECT_EQ(wcscpy_s(one, 0, L"a"), EINVAL);
  EXPECT_EQ(one[0], L'x');
}

class WideFileOpen : public testing::Test {
 protected:
  // Whether the open gave a file as expected, which it closes; errno when it gave none.
  static void expectOpened(FILE* file, bool opens, int error) {
    EXPECT_EQ(file != nullptr, opens);
    if (file) {
      std::fclose(file);
    } else {
      // Callers set errno to 0 before the open, so an older error cannot pass for this one.
      EXPECT_EQ(errno, error);
    }
  }
  // Widens byte by byte, which is right for ASCII only; the special characters in file names are
  // added as wide literals.
  std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

  TemporaryDirectory directory_{"vistrel-wfopen"};
  // Must stay below directory_, because members are initialised in the order of their declaration.
  const std::string dir_ = directory_.path().string();
};

TEST_F(WideFileOpen, BackslashesSeparateAndNamesKeepTheirCharacters) {
  const std::wstring path = wide(dir_) + L"\\caf\u00e9.txt";
  FILE* out = _wfopen(path.c_str(), L"wt");
  ASSERT_NE(out, nullptr);
  std::fputs("line\n", out);
  std::fclose(out);
  EXPECT_TRUE(
      std::filesystem::exists(directory_.path() / std::filesystem::u8path("caf\xc3\xa9.txt")));

  FILE* in = nullptr;
  ASSERT_EQ(_wfopen_s(&in, path.c_str(), L"rb"), 0);
  ASSERT_NE(in, nullptr);
  // Zeroed, and read one byte short of its size, so the text is always terminated.
  char text[16] = {};
  std::fread(text, 1, sizeof text - 1, in);
  std::fclose(in);
  EXPECT_EQ(std::string(text), inTextMode("line\n"));  // text mode is the platform's
}

// The plug-in creates its temporary settings file with "wx".
TEST_F(WideFileOpen, AnExclusiveCreateKeepsAFileThatIsThere) {
  const std::wstring path = wide(dir_) + L"\\there.txt";
  FILE* file = _wfopen(path.c_str(), L"wx");
  ASSERT_NE(file, nullptr);
  std::fputs("first", file);
  std::fclose(file);
  // Clears what earlier calls left, so that EEXIST can only come from the second open.
  errno = 0;
  expectOpened(_wfopen(path.c_str(), L"wx"), !known::exclusiveCreateHonoured(), EEXIST);
  // Where "x" is not honoured the second open succeeds and empties the file, hence the empty text.
  EXPECT_EQ(fileText((directory_.path() / "there.txt").string()),
            known::exclusiveCreateHonoured() ? "first" : "");
}

TEST_F(WideFileOpen, FailuresReportTheError) {
  // Any pointer that is not null will do; it is never used as a file and only shows that a failed
  // open resets it to null.
  FILE* file = reinterpret_cast<FILE*>(this);
  EXPECT_EQ(_wfopen_s(&file, (wide(dir_) + L"\\missing.txt").c_str(), L"r"), ENOENT);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(_wfopen_s(&file, (wide(dir_) + L"\\bad.txt").c_str(), L"q"), EINVAL);
  EXPECT_EQ(_wfopen_s(&file, (wide(dir_) + L"\\bad.txt").c_str(), L"rz"),
            known::unknownModeLetterResult());
  EXPECT_EQ(_wfopen_s(&file, nullptr, L"r"), EINVAL);
  EXPECT_EQ(_wfopen_s(nullptr, L"x", L"r"), EINVAL);

  // Half a surrogate pair has no valid UTF-8 form, so whether such a name opens depends on the
  // platform.
  errno = 0;
  expectOpened(_wfopen((wide(dir_) + L"\\\xD800").c_str(), L"w"), known::loneSurrogateNameOpens(),
               known::loneSurrogateNameError());
}

}  // namespace
