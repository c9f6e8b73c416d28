// What the stand-in offers tests in place of the real names: the log of the libraries asked for
// and the virtual clock. The library is found by its bare name (LD_LIBRARY_PATH).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/win32/impl/library_load_log.h"
#include "platform/win32/impl/virtual_clock.h"
#include "platform/win32/win32.h"

namespace {

TEST(LibraryLoadLog, RecordsEveryRequestWhileItExists) {
  LoadLibraryW(L"before.so");
  std::vector<std::wstring> names;
  {
    vistrel_win32::LibraryLoadLog log;
    LoadLibraryW(L"C:\\R\\missing.so");
    const HMODULE library = LoadLibraryW(L"" WIN32_TEST_LIBRARY_NAME);
    ASSERT_NE(library, nullptr);
    FreeLibrary(library);
    names = log.names();
  }
  LoadLibraryW(L"after.so");
  EXPECT_EQ(names, (std::vector<std::wstring>{L"C:\\R\\missing.so", L"" WIN32_TEST_LIBRARY_NAME}));
}

TEST(VirtualClock, RecordsTheSleepsInsteadOfSleeping) {
  std::vector<DWORD> sleeps;
  const auto start = std::chrono::steady_clock::now();
  {
    vistrel_win32::VirtualClock clock;
    for (int poll = 0; poll < 20; ++poll) Sleep(1000);
    Sleep(0);
    sleeps = clock.sleeps();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
      << "the virtual clock slept";
  std::vector<DWORD> expected(20, 1000);
  expected.push_back(0);
  EXPECT_EQ(sleeps, expected);
}

}  // namespace
