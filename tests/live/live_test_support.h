// What the live tests share: a folder per test, for the instance folder and the renderers' output,
// with the registry pointing the loader at the live library of the build (or a registry that the
// test writes); renderer stand-ins started with their settings and always ended; the stored
// transfers.
#ifndef VISTREL_LIVE_TEST_SUPPORT_H
#define VISTREL_LIVE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/live/instance_folder.h"
#include "platform/live/live_socket.h"
#include "platform/win32/win32.h"
#include "scene/orvLive_library.h"
#include "tests/support/call_hooks.h"
#include "tests/support/environment.h"
#include "tests/support/golden_file.h"
#include "tests/support/registry_content.h"
#include "tests/support/temporary_directory.h"

#ifdef _WIN32
#include <iphlpapi.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace live_test {

using Clock = std::chrono::steady_clock;

// The renderer stand-in and the live library's folder of the build, by their full paths.
inline const std::string kRenderer = builtFile(RENDERER);
inline const std::string kLiveLibraryFolder = builtFile(LIVE_LIBRARY_DIR);

// Polls what until it holds or the seconds have passed; whether it held. On Windows the pauses are
// SleepEx's, which no virtual clock stands in for (tests/support/call_hooks.h).
template <typename Condition>
bool waitFor(Condition what, double seconds = 20) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  while (!what()) {
    if (Clock::now() >= deadline) return false;
#ifdef _WIN32
    SleepEx(5, FALSE);
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
#endif
  }
  return true;
}

// The instance list as the live library gives it: one instance of version 5 per port, in order.
inline std::string instanceList(const std::vector<int>& ports) {
  std::string text = "<vistrel_instances>\n";
  for (int port : ports) {
    text += "<vistrel_instance><version_major>5</version_major><syncora_port>" +
            std::to_string(port) + "</syncora_port></vistrel_instance>\n";
  }
  return text + "</vistrel_instances>\n";
}

// A port that was free a moment ago, as the first port of a renderer's search: drawn below the
// ephemeral ports of Linux and Windows, so that tests running at the same time mostly get
// different ones (a renderer tries 99 more).
inline int freePort() {
  static std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> port(10000, 29999);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int candidate = port(random);
    const vistrel_live::Socket listener = vistrel_live::listenOnLoopback(candidate);
    if (listener != vistrel_live::noSocket) {
      vistrel_live::closeSocket(listener);
      return candidate;
    }
  }
  return 0;
}

// A folder as the registry holds it on Windows: with backslashes.
inline std::string windowsFolder(const std::string& path) {
  std::string folder = path;
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return folder;
}

// A text value of a .reg file: backslashes and quotes escaped.
inline std::string regText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The current user's active path: the live library in folder.
inline std::string liveLibraryIn(const std::string& folder) {
  return "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\r\n\"VistrelActivePath\"=" + regText(folder) +
         "\r\n";
}

// Whether a connection to the port on this machine has been made, as the system lists it:
// established, or half-closed once the sender has sent all. Listening sockets and ended
// connections do not count.
#ifdef _WIN32
inline bool connectedTo(int port) {
  ULONG size = 0;
  GetTcpTable(nullptr, &size, FALSE);
  std::vector<char> buffer(size);
  auto* table = reinterpret_cast<MIB_TCPTABLE*>(buffer.data());
  if (size == 0 || GetTcpTable(table, &size, FALSE) != NO_ERROR) return false;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_TCPROW& row = table->table[i];
    const bool open =
        row.dwState == MIB_TCP_STATE_ESTAB || row.dwState == MIB_TCP_STATE_FIN_WAIT1 ||
        row.dwState == MIB_TCP_STATE_FIN_WAIT2 || row.dwState == MIB_TCP_STATE_CLOSE_WAIT;
    const u_short local = ntohs(static_cast<u_short>(row.dwLocalPort));
    const u_short remote = ntohs(static_cast<u_short>(row.dwRemotePort));
    if (open && (local == port || remote == port)) return true;
  }
  return false;
}
#else
// /proc/net/tcp: 01 established, 04 and 05 on the sender's side of a half-close, 08 on the
// receiver's.
inline bool connectedTo(int port) {
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  std::getline(tcp, line);  // the heading
  char hex[8];
  std::snprintf(hex, sizeof hex, ":%04X", port);
  auto atPort = [&](const std::string& address) {
    return address.size() >= 5 && address.compare(address.size() - 5, 5, hex) == 0;
  };
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const bool open = state == "01" || state == "04" || state == "05" || state == "08";
    if (open && (atPort(local) || atPort(remote))) return true;
  }
  return false;
}
#endif

// Ends a process that the code under test started, by its id: a renderer ends cleanly on SIGTERM
// here; on Windows, where it cannot be asked to end (below), it is terminated.
inline void endProcess(DWORD processId) {
#ifdef _WIN32
  if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 20000);
    CloseHandle(process);
  }
#else
  ::kill(static_cast<pid_t>(processId), SIGTERM);
#endif
}

// A renderer ends cleanly on SIGTERM here. On Windows it ends on a console's control event, which
// no program can send to it where the test programs run, under Wine without a console: there a
// test lets a renderer that it would ask to end end by its idle time instead.
#ifdef _WIN32
constexpr bool kRendererCanBeAskedToEnd = false;
#else
constexpr bool kRendererCanBeAskedToEnd = true;
#endif

// A renderer stand-in, started with the given settings in its environment. If still running when
// it goes out of scope, it is ended as a user ends it (SIGTERM), which it must take cleanly: under
// the sanitizers a report or a leak in the renderer gives another status and fails the test that
// ran it. On Windows, where it cannot be asked to end, it is terminated.
//
// Once it has ended and been collected nothing signals it any more: its id may be another
// process's by then (and -1 would signal every process that this one may signal).
class Renderer {
 public:
  explicit Renderer(const std::map<std::string, std::string>& settings);
  ~Renderer() {
    if (!running()) return;
    if (!kRendererCanBeAskedToEnd) {
      kill();
      exitStatus();
      return;
    }
    askToEnd();
    resume();  // a paused renderer takes the request once it goes on
    const int status = exitStatus();
    if (status == -1) {
      kill();
      exitStatus();
      ADD_FAILURE() << "the renderer did not end on SIGTERM";
    } else {
      EXPECT_EQ(status, 0) << "the renderer ended with wait status " << status
                           << " (a sanitizer's report is on the standard error)";
    }
  }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Whether it has not yet been collected; its process id while so, else -1.
  bool running() const;
  long processId() const;
  void kill();
  // Stops it where it is (its one thread) and lets it go on.
  void pause();
  void resume();
  // Asks it to end, where it can be asked (kRendererCanBeAskedToEnd).
  void askToEnd();
  // The exit (wait) status once it has ended within the seconds, also when asked again later;
  // else -1.
  int exitStatus(double seconds = 20);

 private:
#ifdef _WIN32
  PROCESS_INFORMATION process_ = {};
#else
  pid_t pid_ = -1;
#endif
  int status_ = -1;
};

#ifdef _WIN32
inline Renderer::Renderer(const std::map<std::string, std::string>& settings) {
  // The caller's environment with the settings in place of its own values.
  std::wstring block;
  if (wchar_t* current = GetEnvironmentStringsW()) {
    for (const wchar_t* e = current; *e; e += std::wcslen(e) + 1) {
      const std::wstring entry = e;
      const std::wstring name = entry.substr(0, entry.find(L'='));
      if (settings.count(std::string(name.begin(), name.end())) == 0) block += entry + L'\0';
    }
    FreeEnvironmentStringsW(current);
  }
  for (const auto& [name, value] : settings) {
    block += std::filesystem::path(name + "=" + value).wstring() + L'\0';
  }
  block += L'\0';
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  EXPECT_TRUE(call_hooks::unloggedCreateProcess()(
      std::filesystem::path(kRenderer).wstring().c_str(), nullptr, nullptr, nullptr, FALSE,
      CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &process_));
}
inline bool Renderer::running() const { return process_.hProcess != nullptr; }
inline long Renderer::processId() const {
  return running() ? static_cast<long>(process_.dwProcessId) : -1;
}
inline void Renderer::kill() {
  if (running()) TerminateProcess(process_.hProcess, 1);
}
inline void Renderer::pause() {
  if (running()) SuspendThread(process_.hThread);
}
inline void Renderer::resume() {
  if (running()) ResumeThread(process_.hThread);
}
inline void Renderer::askToEnd() {}
inline int Renderer::exitStatus(double seconds) {
  if (!running()) return status_;
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(seconds * 1000)) != WAIT_OBJECT_0)
    return -1;
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  process_ = {};
  status_ = static_cast<int>(status);
  return status_;
}
#else
inline Renderer::Renderer(const std::map<std::string, std::string>& settings) {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (settings.count(entry.substr(0, entry.find('='))) == 0) variables.push_back(entry);
  }
  for (const auto& [name, value] : settings) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(&v[0]);
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(kRenderer.c_str()), nullptr};
  pid_t started = -1;
  EXPECT_EQ(posix_spawn(&started, kRenderer.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  if (started > 0) pid_ = started;
}
inline bool Renderer::running() const { return pid_ > 0; }
inline long Renderer::processId() const { return running() ? pid_ : -1; }
inline void Renderer::kill() {
  if (running()) ::kill(pid_, SIGKILL);
}
inline void Renderer::pause() {
  if (running()) ::kill(pid_, SIGSTOP);
}
inline void Renderer::resume() {
  if (running()) ::kill(pid_, SIGCONT);
}
inline void Renderer::askToEnd() {
  if (running()) ::kill(pid_, SIGTERM);
}
inline int Renderer::exitStatus(double seconds) {
  if (!running()) return status_;
  int status = -1;
  if (!waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds)) return -1;
  pid_ = -1;
  status_ = status;
  return status;
}
#endif

// A fresh folder for each test, removed with all it holds after the test, and a registry of the
// test's own, empty until the test writes it.
class TestFolder : public testing::Test {
 protected:
  TemporaryDirectory folder_{"vistrel-live"};
  const std::string dir_ = folder_.path().string();
  RegistryContent registry_;
};

class LiveFolder : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    firstPort_ = freePort();
    ASSERT_GT(firstPort_, 0);
    registry_.replace(liveLibraryIn(windowsFolder(kLiveLibraryFolder)));
    setEnvironment("VISTREL_INSTANCE_DIR", instances_);
  }
  void TearDown() override {
    unload_live_library();
    renderers_.clear();
    unsetEnvironment("VISTREL_INSTANCE_DIR");
    TestFolder::TearDown();
  }

  // Starts a renderer of this test's folders; more settings, or other values, in extra.
  Renderer& startRenderer(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> settings = {
        {"VISTREL_INSTANCE_DIR", instances_},
        {"VISTREL_RENDERER_OUTPUT", output_},
        {"VISTREL_RENDERER_PORT", std::to_string(firstPort_)},
        {"VISTREL_RENDERER_IDLE_SECONDS", "60"}};
    for (const auto& [name, value] : extra) settings[name] = value;
    renderers_.push_back(std::make_unique<Renderer>(settings));
    return *renderers_.back();
  }

  std::vector<vistrel_live::RendererInstance> running() const {
    return vistrel_live::runningInstances(instances_);
  }
  // Waits until count renderers are listed; their ports, ascending.
  std::vector<int> waitForRenderers(size_t count) const {
    std::vector<int> ports;
    waitFor([&] { return running().size() == count; });
    for (const auto& instance : running()) ports.push_back(instance.port);
    return ports;
  }

  std::string storedScene(int number) const { return fileText(transferName(number) + ".vrz"); }
  // The description of a stored transfer, key by key.
  std::map<std::string, std::string> storedDescription(int number) const {
    std::map<std::string, std::string> description;
    std::istringstream lines(fileText(transferName(number) + ".txt"));
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos)
        description[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return description;
  }
  std::string transferName(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "/transfer-%04d", number);
    return output_ + name;
  }

  const std::string instances_ = dir_ + "/instances";
  const std::string output_ = dir_ + "/output";
  int firstPort_ = 0;
  std::vector<std::unique_ptr<Renderer>> renderers_;
};

}  // namespace live_test

#endif
