// A process that nobody waits for leaves no zombie behind, as /proc shows.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/win32/process_fixture.h"

namespace {

// The state letter of a process in /proc, or 0 once the process is gone altogether.
char processState(DWORD pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

TEST_F(Processes, AProcessNobodyWaitsForLeavesNoZombie) {
  DWORD pid = 0;
  ASSERT_EQ(runProbe(FALSE, pid).size(), 3u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char state;
  while ((state = processState(pid)) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(state, 0) << "process " << pid << " is still there in state " << state;
}

}  // namespace
