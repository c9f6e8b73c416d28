#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/impl/library_load_log.h"
#include "platform/win32/win32.h"

namespace {

// The test library's path in the Windows form, with backslashes.
std::wstring windowsPath(const char* path) {
  std::wstring wide(path, path + std::char_traits<char>::length(path));
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

bool loaded(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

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

  // The test runs with the library's folder on the loader's search path.
  const HMODULE byName = LoadLibraryW(L"win32_test_library.so");
  EXPECT_EQ(byName, byPath);

  EXPECT_TRUE(FreeLibrary(byPath));
  EXPECT_TRUE(loaded(WIN32_TEST_LIBRARY)) << "one reference is still held";
  EXPECT_EQ(answer(byName), 42);
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_FALSE(loaded(WIN32_TEST_LIBRARY));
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

TEST(Libraries, TheLogRecordsEveryRequestWhileItExists) {
  LoadLibraryW(L"before.so");
  std::vector<std::wstring> names;
  {
    vistrel_win32::LibraryLoadLog log;
    LoadLibraryW(L"C:\\R\\missing.so");
    const HMODULE library = LoadLibraryW(windowsPath(WIN32_TEST_LIBRARY).c_str());
    ASSERT_NE(library, nullptr);
    FreeLibrary(library);
    names = log.names();
  }
  LoadLibraryW(L"after.so");
  EXPECT_EQ(names,
            (std::vector<std::wstring>{L"C:\\R\\missing.so", windowsPath(WIN32_TEST_LIBRARY)}));
}

}  // namespace
