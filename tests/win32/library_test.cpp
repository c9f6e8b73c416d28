// Dynamic libraries as the live library's loader takes them, against the stand-in here and the
// system's own loader in the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32/win32.h"
#include "tests/support/loaded_library.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/windows_path.h"

namespace {

int answer(HMODULE library) {
  // Through void (*)(), the one function type that converts to any other without a warning.
  auto* function = reinterpret_cast<int (*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "win32_test_library_answer")));
  return function ? function() : -1;
}

TEST(Libraries, LoadByPathOrBareNameAndCountReferences) {
  const HMODULE byPath = LoadLibraryW(windowsPath(WIN32_TEST_LIBRARY).c_str());
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(answer(byPath), 42);
  EXPECT_EQ(GetProcAddress(byPath, "no_such_function"), nullptr);

  // The system's search finds the bare name: beside the program on Windows, through
  // LD_LIBRARY_PATH here.
  const std::string name = WIN32_TEST_LIBRARY_NAME;
  const HMODULE byName = LoadLibraryW(std::wstring(name.begin(), name.end()).c_str());
  EXPECT_EQ(byName, byPath);

  EXPECT_TRUE(FreeLibrary(byPath));
  EXPECT_NE(loadedLibrary(WIN32_TEST_LIBRARY), nullptr) << "one reference is still held";
  EXPECT_EQ(answer(byName), 42);
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_EQ(loadedLibrary(WIN32_TEST_LIBRARY), nullptr);
}

TEST(Libraries, ABareNameFindsALoadedLibraryOfThatNameWhereverItWasLoadedFrom) {
  // A copy in a folder that no search looks in.
  TemporaryDirectory folder("vistrel-library");
  const std::string copy = folder.file("loaded_elsewhere.so");
  std::filesystem::copy_file(WIN32_TEST_LIBRARY, copy);
  EXPECT_EQ(LoadLibraryW(L"loaded_elsewhere.so"), nullptr) << "not found before it is loaded";

  const HMODULE byPath = LoadLibraryW(std::filesystem::path(copy).wstring().c_str());
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(LoadLibraryW(L"loaded_elsewhere.so"), byPath);
  EXPECT_EQ(LoadLibraryW(L"LOADED_ELSEWHERE.SO"), byPath) << "module names have no case";
  for (int reference = 0; reference < 3; ++reference) EXPECT_TRUE(FreeLibrary(byPath));
  EXPECT_EQ(loadedLibrary(copy), nullptr);
  EXPECT_EQ(LoadLibraryW(L"loaded_elsewhere.so"), nullptr);
}

TEST(Libraries, FailuresGiveNullOrFalse) {
  EXPECT_EQ(LoadLibraryW(L"no_such_library.so"), nullptr);
  EXPECT_EQ(LoadLibraryW(L"C:\\no\\such\\library.so"), nullptr);
  // An empty name must not hand back the program itself.
  EXPECT_EQ(LoadLibraryW(L""), nullptr);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "win32_test_library_answer"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
