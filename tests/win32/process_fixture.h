// The processes that the CreateProcessW tests start: any application, and the probe, which tells
// what it was started with (process_probe.cpp).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"
#include "tests/support/environment.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/windows_path.h"

// Each test has its own folder. Environment variables belong to the whole test program instead, so
// TearDown removes those that runProbe sets before another test can start a process with them.
class Processes : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TemporaryDirectory>("vistrel-process");
    dir_ = folder_->path().string();
  }
  void TearDown() override {
    unsetEnvironment("VISTREL_PROBE_OUTPUT");
    unsetEnvironment("VISTREL_PROBE_VALUE");
    folder_.reset();
  }

  static std::wstring wide(const std::string& text) {
    // One wide character per byte, so this is right for ASCII text only.
    return std::wstring(text.begin(), text.end());
  }
  // The probe's path in the Windows form, with backslashes.
  static std::wstring probePath() { return windowsPath(WIN32_PROCESS_PROBE); }

  static BOOL start(const std::wstring& application, PROCESS_INFORMATION& info,
                    BOOL inheritHandles = FALSE, LPWSTR commandLine = nullptr,
                    LPCWSTR folder = nullptr) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    info = {};
    return CreateProcessW(application.c_str(), commandLine, nullptr, nullptr, inheritHandles, 0,
                          nullptr, folder, &startup, &info);
  }

  // Runs the probe and returns its three lines: working folder, value, inherited descriptors.
  std::vector<std::string> runProbe(BOOL inheritHandles, DWORD& pid) {
    const std::string output = dir_ + "/probe.txt";
    // A file left by an earlier run would end the wait below at once.
    std::filesystem::remove(output);
    // start passes no environment block, so the child gets the caller's, and the variables must be
    // set before it starts.
    setEnvironment("VISTREL_PROBE_OUTPUT", output);
    setEnvironment("VISTREL_PROBE_VALUE", "from the host");
    PROCESS_INFORMATION info;
    EXPECT_TRUE(start(probePath(), info, inheritHandles));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_FALSE(CloseHandle(info.hThread)) << "a handle closes once";
    pid = info.dwProcessId;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The probe renames its finished file into place, so a file that exists is complete. After 20
    // seconds the wait ends anyway; with no file the result is empty, which a caller can tell by
    // its size.
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(output);
    std::vector<std::string> lines;
    // With nothing inherited the third line is empty but still ends in a newline, so it counts and
    // gives "".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<TemporaryDirectory> folder_;
  std::string dir_;
};
