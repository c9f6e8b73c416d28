#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win32/impl/process_start_log.h"
#include "platform/win32/impl/virtual_clock.h"
#include "platform/win32/win32.h"
#include "tests/support/temporary_directory.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

BOOL start(const std::wstring& application, PROCESS_INFORMATION& info, BOOL inheritHandles = FALSE,
           LPWSTR commandLine = nullptr, LPVOID environment = nullptr, LPCWSTR folder = nullptr) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  info = {};
  return CreateProcessW(application.c_str(), commandLine, nullptr, nullptr, inheritHandles, 0,
                        environment, folder, &startup, &info);
}

// The state letter of a process in /proc, or 0 once the process is gone altogether.
char processState(DWORD pid) {
  // For a process that is gone the file does not open, the text stays empty, and the missing ')'
  // gives 0.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may hold a ')' or spaces itself, so the last ')'
  // counts. In "7 (a) b) Z 1" it is at index 7, and the state Z is two further on, at 9.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

class Processes : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TemporaryDirectory>("vistrel-process");
    dir_ = folder_->path().string();
  }
  void TearDown() override {
    unsetenv("VISTREL_PROBE_OUTPUT");
    unsetenv("VISTREL_PROBE_VALUE");
    folder_.reset();
  }

  void writeFile(const std::string& name, const char* text, mode_t mode) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    // The stream makes the file with the default mode less the umask, so the exact mode, above all
    // the execute bit, is set afterwards.
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }

  // Runs the probe and returns its three lines: working folder, value, inherited descriptors.
  std::vector<std::string> runProbe(BOOL inheritHandles, DWORD& pid) {
    const std::string output = dir_ + "/probe.txt";
    std::filesystem::remove(output);
    // The child gets the caller's environment, as start passes no block of its own here, so both
    // variables must be set first.
    setenv("VISTREL_PROBE_OUTPUT", output.c_str(), 1);
    setenv("VISTREL_PROBE_VALUE", "from the host", 1);
    PROCESS_INFORMATION info;
    // The probe's path in the Windows form, with backslashes.
    std::wstring path = wide(WIN32_PROCESS_PROBE);
    for (wchar_t& c : path) {
      if (c == L'/') c = L'\\';
    }
    EXPECT_TRUE(start(path, info, inheritHandles));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_FALSE(CloseHandle(info.hThread)) << "a handle closes once";
    pid = info.dwProcessId;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // The probe renames its file into place once it is written, so existence is enough to read it.
    // If 20 seconds pass without one, the result has no lines and the caller's size check fails.
    while (!std::filesystem::exists(output) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<TemporaryDirectory> folder_;
  std::string dir_;
};

TEST_F(Processes, AMissingOrUnrunnableExecutableFails) {
  writeFile("data.txt", "not a program\n", 0644);
  // This file has the execute bit but no "#!" line. The kernel refuses such a file, though a
  // shell, or execvp by way of one, would run it as a script.
  writeFile("no-interpreter", "echo a script without an interpreter line\n", 0755);
  const std::string cases[] = {
      dir_ + "/missing",
      dir_,  // a folder
      dir_ + "/data.txt",
      dir_ + "/no-interpreter",
      "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    PROCESS_INFORMATION info;
    EXPECT_FALSE(start(wide(path), info));
    // start clears info before the call, so a null handle here means that the failed call stored
    // none.
    EXPECT_EQ(info.hProcess, nullptr);
  }
  PROCESS_INFORMATION info;
  wchar_t commandLine[] = L"probe --option";
  // The probe itself can be started, so it is the command line, and in the next call the folder,
  // that makes the start fail.
  EXPECT_FALSE(start(wide(WIN32_PROCESS_PROBE), info, FALSE, commandLine));
  EXPECT_FALSE(start(wide(WIN32_PROCESS_PROBE), info, FALSE, nullptr, nullptr, L"C:\\"));
  EXPECT_FALSE(CloseHandle(nullptr));
}

TEST_F(Processes, StartsWithTheCallersEnvironmentAndFolderAndLeavesNoZombie) {
  const int open = ::open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec flag
  // The probe looks at descriptors from 3 up, so a lower number would not show in its report.
  ASSERT_GE(open, 3);
  DWORD pid = 0;
  const std::vector<std::string> alone = runProbe(FALSE, pid);
  ASSERT_EQ(alone.size(), 3u);
  EXPECT_EQ(alone[0], std::filesystem::current_path().string());
  EXPECT_EQ(alone[1], "from the host");
  EXPECT_EQ(alone[2], "") << "no descriptor of the caller without inherited handles";

  // Nobody waits for the process, yet once it has ended it is gone, not a zombie.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  char state;
  // A zombie keeps its entry in /proc with state Z, so it would hold this loop to the deadline and
  // fail the check.
  while ((state = processState(pid)) != 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(state, 0) << "process " << pid << " is still there in state " << state;

  const std::vector<std::string> inheriting = runProbe(TRUE, pid);
  ASSERT_EQ(inheriting.size(), 3u);
  EXPECT_NE(inheriting[2].find(std::to_string(open) + " "), std::string::npos) << inheriting[2];
  close(open);
}

TEST_F(Processes, AStartLogRecordsEveryCallWithItsProcessId) {
  PROCESS_INFORMATION started, failed;
  std::vector<vistrel_win32::ProcessStart> starts;
  {
    vistrel_win32::ProcessStartLog log;
    EXPECT_TRUE(start(wide(WIN32_PROCESS_PROBE), started));
    EXPECT_FALSE(start(wide(dir_ + "/missing"), failed));
    starts = log.starts();
  }
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].application, wide(WIN32_PROCESS_PROBE));
  EXPECT_EQ(starts[0].processId, started.dwProcessId);
  EXPECT_EQ(starts[1].application, wide(dir_ + "/missing"));
  // The failed call is logged in its turn too, with 0 for the process it did not start.
  EXPECT_EQ(starts[1].processId, 0u);
}

TEST(Sleeping, SleepSleepsAndAVirtualClockRecordsInstead) {
  auto start = Clock::now();
  Sleep(30);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

  std::vector<DWORD> sleeps;
  start = Clock::now();
  {
    vistrel_win32::VirtualClock clock;
    // These calls ask for 20 seconds in all, so real sleeping could not stay within the 10 seconds
    // allowed below. Sleep(0) must be recorded like the others.
    for (int poll = 0; poll < 20; ++poll) Sleep(1000);
    Sleep(0);
    sleeps = clock.sleeps();
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "the virtual clock slept";
  std::vector<DWORD> expected(20, 1000);
  expected.push_back(0);
  EXPECT_EQ(sleeps, expected);
}

}  // namespace
