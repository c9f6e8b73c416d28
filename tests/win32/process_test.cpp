// Processes and sleeping, against the stand-in here and the system's own API in the Windows build.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/win32/win32.h"
#include "tests/win32/known_differences.h"
#include "tests/win32/process_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(Processes, AMissingOrUnrunnableExecutableFails) {
  namespace fs = std::filesystem;
  std::ofstream(dir_ + "/data.txt") << "not a program\n";
  std::ofstream(dir_ + "/no-interpreter") << "echo a script without an interpreter line\n";
  fs::permissions(dir_ + "/no-interpreter", fs::perms::owner_all, fs::perm_options::add);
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
    EXPECT_EQ(info.hProcess, nullptr);
  }
  EXPECT_FALSE(CloseHandle(nullptr));

  // A command line or a folder of the caller's own: the stand-in takes neither.
  wchar_t commandLine[] = L"probe --option";
  const LPWSTR commandLines[] = {commandLine, nullptr};
  const LPCWSTR folders[] = {nullptr, L"C:\\"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "command line" : "folder");
    PROCESS_INFORMATION info;
    EXPECT_EQ(start(probePath(), info, FALSE, commandLines[i], folders[i]),
              known::ownCommandLineOrFolderStarts() ? TRUE : FALSE);
    if (info.hProcess) {  // the probe ends at once, without the file to write
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
  }
}

TEST_F(Processes, StartsWithTheCallersEnvironmentAndFolder) {
  const std::string held = dir_ + "/held.txt";
  std::ofstream(held) << "held\n";
  const int open = ::open(held.c_str(), O_RDONLY);  // inheritable: no close-on-exec flag
  ASSERT_GE(open, 3);
  DWORD pid = 0;
  const std::vector<std::string> alone = runProbe(FALSE, pid);
  ASSERT_EQ(alone.size(), 3u);
  EXPECT_EQ(alone[0], std::filesystem::current_path().string());
  EXPECT_EQ(alone[1], "from the host");
  EXPECT_EQ(alone[2], "") << "no descriptor of the caller without inherited handles";

  const std::vector<std::string> inheriting = runProbe(TRUE, pid);
  ASSERT_EQ(inheriting.size(), 3u);
  EXPECT_EQ(inheriting[2].find(std::to_string(open) + " ") != std::string::npos,
            known::inheritedDescriptorSeen())
      << inheriting[2];
  close(open);
}

TEST(Sleeping, SleepSleepsAtLeastTheTimeAsked) {
  const auto start = Clock::now();
  Sleep(30);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
