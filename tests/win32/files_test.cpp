// Replacing a file whole and the C runtime's locale objects, against the stand-in here and the
// system's own API in the Windows build.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32/win32.h"
#include "tests/support/numeric_locale.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/windows_path.h"
#include "tests/win32/known_differences.h"

namespace {

// Setup and checks go through std::filesystem by UTF-8 name, while the calls under test get the
// wide path with backslashes. Both forms must name the same file, so that a check sees what a call
// did.
class FileReplacement : public testing::Test {
 protected:
  // The file of a UTF-8 name in the directory.
  std::filesystem::path file(const std::string& name) {
    return directory_.path() / std::filesystem::u8path(name);
  }
  void write(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is in the file and the
    // stream no longer holds it open when a move begins.
    std::ofstream(file(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) {
    // A file that is not there reads as "": the stream fails to open and gives no characters.
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& name) { return std::filesystem::exists(file(name)); }
  // The Windows form of the path of name: the directory's own path with backslashes.
  std::wstring windowsFile(const std::wstring& name) {
    return windowsPath(directory_.path()) + L"\\" + name;
  }

  TemporaryDirectory directory_{"vistrel-files"};
};

TEST_F(FileReplacement, MovesAndReplacesOnlyWhenAsked) {
  struct Case {
    const char* what;
    bool targetExists;
    DWORD flags;
    bool moved;
  };
  const Case cases[] = {
      {"to a new name", false, 0, true},
      {"over a file, asked to replace", true, MOVEFILE_REPLACE_EXISTING, true},
      {"over a file, asked to replace and write through", true,
       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, true},
      {"over a file, not asked to replace", true, MOVEFILE_WRITE_THROUGH, false},
      {"with a flag the stand-in does not know: MOVEFILE_COPY_ALLOWED", false, 0x2,
       known::copyAllowedMoves()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("new.tmp", "new");
    // The target left by the case before goes first, so that targetExists alone decides whether
    // there is one.
    std::filesystem::remove(file("caf\xc3\xa9.xml"));
    if (c.targetExists) write("caf\xc3\xa9.xml", "old");
    EXPECT_EQ(MoveFileExW(windowsFile(L"new.tmp").c_str(), windowsFile(L"caf\u00e9.xml").c_str(),
                          c.flags),
              c.moved ? TRUE : FALSE);
    // A refused move leaves "old" where there was a target and "" where there was none; the last
    // row gives "" when its flag 0x2 is refused.
    EXPECT_EQ(read("caf\xc3\xa9.xml"), c.moved ? "new" : c.targetExists ? "old" : "");
    EXPECT_EQ(exists("new.tmp"), !c.moved);
  }
}

TEST_F(FileReplacement, KeepsWhatCannotBeReplaced) {
  write("new.tmp", "new");
  write("read-only.xml", "old");
  std::filesystem::permissions(file("read-only.xml"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  const bool replaced = known::readOnlyTargetReplaced();
  EXPECT_EQ(MoveFileExW(windowsFile(L"new.tmp").c_str(), windowsFile(L"read-only.xml").c_str(),
                        MOVEFILE_REPLACE_EXISTING),
            replaced ? TRUE : FALSE);
  EXPECT_EQ(read("read-only.xml"), replaced ? "new" : "old");
  // Writable again, so that the directory can be removed on Windows too.
  std::filesystem::permissions(file("read-only.xml"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // A successful replacement has taken new.tmp away, and the folder case and the last read below
  // need it.
  if (replaced) write("new.tmp", "new");

  ASSERT_TRUE(std::filesystem::create_directory(file("folder")));
  EXPECT_FALSE(MoveFileExW(windowsFile(L"new.tmp").c_str(), windowsFile(L"folder").c_str(),
                           MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(MoveFileExW(windowsFile(L"missing.tmp").c_str(), windowsFile(L"other.xml").c_str(),
                           MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(MoveFileExW(nullptr, windowsFile(L"other.xml").c_str(), 0));
  EXPECT_FALSE(MoveFileExW(L"\xD800", windowsFile(L"other.xml").c_str(), 0));
  EXPECT_EQ(read("new.tmp"), "new");
}

TEST_F(FileReplacement, FlushesAndRemoves) {
  FILE* file = _wfopen(windowsFile(L"flushed.tmp").c_str(), L"w");
  ASSERT_NE(file, nullptr);
  std::fputs("text", file);
  // fflush hands the runtime's buffer to the system before _commit asks the system to write it
  // out; the other way round, "text" could still be in the buffer.
  EXPECT_EQ(std::fflush(file), 0);
  EXPECT_EQ(_commit(_fileno(file)), 0);
  std::fclose(file);
  EXPECT_EQ(read("flushed.tmp"), "text");
  // A successful call need not clear errno, and one expected outcome is 0, so an old value could
  // be mistaken for this call's.
  errno = 0;
  EXPECT_EQ(_commit(-1), -1);
  EXPECT_EQ(errno, known::badDescriptorCommitError());

  EXPECT_EQ(_wremove(windowsFile(L"flushed.tmp").c_str()), 0);
  EXPECT_FALSE(exists("flushed.tmp"));
  errno = 0;
  EXPECT_EQ(_wremove(windowsFile(L"flushed.tmp").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_GT(_getpid(), 0);
}

TEST(CrtLocale, ReadsNumbersInTheLocaleGiven) {
  _locale_t c = _create_locale(LC_NUMERIC, "C");
  ASSERT_NE(c, nullptr);
  char* end = nullptr;
  const char text[] = "2.5,7";
  EXPECT_EQ(_strtof_l(text, &end, c), 2.5f);
  // The C locale's decimal mark is the point, so reading stops at the comma, three characters in.
  EXPECT_EQ(end, text + 3);
  EXPECT_EQ(_strtof_l("0x1p-2", nullptr, c), 0.25f);
  _free_locale(c);

  for (const char* name : kGermanLocaleNames) {
    // A locale the system lacks gives null and is passed over. Where it exists "2,5" is read
    // whole, while the C locale would stop at 2.
    if (_locale_t german = _create_locale(LC_NUMERIC, name)) {
      EXPECT_EQ(_strtof_l("2,5", &end, german), 2.5f);
      _free_locale(german);
    }
  }
  EXPECT_EQ(_create_locale(LC_NUMERIC, "no such locale"), nullptr);
  EXPECT_EQ(_create_locale(-1, "C"), nullptr);
}

}  // namespace
