// What the stand-in offers tests in place of the real names: the logs of the libraries asked for
// and of the processes started, and the virtual clock. The library is found by its bare name
// (LD_LIBRARY_PATH).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/impl/library_load_log.h"
#include "platform/win32/impl/process_start_log.h"
#include "platform/win32/impl/virtual_clock.h"
#include "platform/win32/win32.h"
#include "tests/win32/process_fixture.h"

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
  // Failed and successful requests are both recorded, in order and with the names as they were
  // passed. The loads before and after the log's life are absent.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"C:\\R\\missing.so", L"" WIN32_TEST_LIBRARY_NAME}));
}

TEST_F(Processes, AStartLogRecordsEveryCallWithItsProcessIdAndHowItEnded) {
  PROCESS_INFORMATION started, failed;
  std::vector<vistrel_win32::ProcessStart> starts;
  {
    vistrel_win32::ProcessStartLog log;
    EXPECT_TRUE(start(wide(WIN32_PROCESS_PROBE), started));
    EXPECT_FALSE(start(wide(dir_ + "/missing"), failed));
    // The probe without its output file ends with status 1.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The start call returns before the process ends, so the exit status appears in the log later.
    // The deadline keeps a process that never ends from hanging the test.
    while (!log.starts()[0].exitStatus && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    starts = log.starts();
  }
  // Only the successful start gave handles to close.
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].application, wide(WIN32_PROCESS_PROBE));
  EXPECT_EQ(starts[0].processId, started.dwProcessId);
  ASSERT_TRUE(starts[0].exitStatus.has_value());
  // The log holds a raw wait status, so the exit code has to be taken out with the wait macros.
  EXPECT_TRUE(WIFEXITED(*starts[0].exitStatus) && WEXITSTATUS(*starts[0].exitStatus) == 1)
      << *starts[0].exitStatus;
  EXPECT_EQ(starts[1].application, wide(dir_ + "/missing"));
  // A failed start is logged too, with process id 0 and no exit status.
  EXPECT_EQ(starts[1].processId, 0u);
  EXPECT_FALSE(starts[1].exitStatus.has_value());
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
  // Real sleeping would take 20 * 1000 ms = 20 seconds, twice the limit, so a clock that failed to
  // take over is noticed even on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
      << "the virtual clock slept";
  std::vector<DWORD> expected(20, 1000);
  // Sleep(0) is recorded like other sleeps, as a 21st entry.
  expected.push_back(0);
  EXPECT_EQ(sleeps, expected);
}

}  // namespace
