// What the live tests share: a folder per test, for the registry, the instance folder and the
// renderers' output, with the registry pointing the loader at the live library of the build (or
// a registry that the test writes); renderer stand-ins started with their settings and always
// ended; the stored transfers.
#ifndef VISTREL_LIVE_TEST_SUPPORT_H
#define VISTREL_LIVE_TEST_SUPPORT_H

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/live/instance_folder.h"
#include "scene/orvLive_library.h"
#include "tests/support/temporary_directory.h"

extern char** environ;

namespace live_test {

using Clock = std::chrono::steady_clock;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls what until it holds or the seconds have passed; whether it held.
template <typename Condition>
bool waitFor(Condition what, double seconds = 20) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  while (!what()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A port that was free a moment ago, as the first port of a renderer's search; tests running at
// the same time get different ones.
inline int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(s);
  return bound ? ntohs(address.sin_port) : 0;
}

// A renderer stand-in, started with the given settings and killed, if still running, when it
// goes out of scope.
class Renderer {
 public:
  explicit Renderer(const std::map<std::string, std::string>& settings) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (settings.count(entry.substr(0, entry.find('='))) == 0) variables.push_back(entry);
    }
    for (const auto& [name, value] : settings) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(&v[0]);
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(RENDERER), nullptr};
    pid_t started = -1;
    EXPECT_EQ(posix_spawn(&started, RENDERER, nullptr, nullptr, argv, envp.data()), 0);
    if (started > 0) pid_ = started;
  }
  ~Renderer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The process id while it runs; -1 once it has ended and been collected.
  pid_t pid() const { return pid_; }
  // Signals the renderer while it runs, and nothing once it has been collected: its id may be
  // another process's by then, and -1 would signal every process that this one may signal.
  void signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
  }
  // The wait status once it has ended within the seconds (also asked again later), else -1.
  int exitStatus(double seconds = 20) {
    if (pid_ <= 0) return status_;
    int status = -1;
    if (!waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds)) return -1;
    pid_ = -1;
    status_ = status;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// A fresh folder for each test, removed with all it holds after the test.
class TestFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TemporaryDirectory>("vistrel-live");
    dir_ = folder_->path().string();
  }
  void TearDown() override { folder_.reset(); }

  std::unique_ptr<TemporaryDirectory> folder_;
  std::string dir_;
};

// A text value of a .reg file: backslashes and quotes escaped.
inline std::string regText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// A fresh folder with the registry file that VISTREL_REGISTRY names in it.
class RegistryFolder : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    setenv("VISTREL_REGISTRY", (dir_ + "/registry.reg").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VISTREL_REGISTRY");
    TestFolder::TearDown();
  }

  // The registry: the sections after the file's header.
  void writeRegistry(const std::string& sections) const {
    std::ofstream(dir_ + "/registry.reg", std::ios::binary | std::ios::trunc)
        << "Windows Registry Editor Version 5.00\n\n"
        << sections;
  }
};

class LiveFolder : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    registry_ = dir_ + "/registry.reg";
    instances_ = dir_ + "/instances";
    output_ = dir_ + "/output";
    firstPort_ = freePort();
    ASSERT_GT(firstPort_, 0);
    std::ofstream(registry_, std::ios::binary)
        << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n"
           "\"VistrelActivePath\"=\""
        << LIVE_LIBRARY_DIR << "\"\n";
    setenv("VISTREL_REGISTRY", registry_.c_str(), 1);
    setenv("VISTREL_INSTANCE_DIR", instances_.c_str(), 1);
  }
  void TearDown() override {
    unload_live_library();
    renderers_.clear();
    unsetenv("VISTREL_REGISTRY");
    unsetenv("VISTREL_INSTANCE_DIR");
    TestFolder::TearDown();
  }

  // Starts a renderer of this test's folders; more settings, or other values, in extra.
  Renderer& startRenderer(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> settings = {
        {"VISTREL_REGISTRY", registry_},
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

  std::string storedScene(int number) const { return readFile(transferName(number) + ".vrz"); }
  // The description of a stored transfer, key by key.
  std::map<std::string, std::string> storedDescription(int number) const {
    std::map<std::string, std::string> description;
    std::istringstream lines(readFile(transferName(number) + ".txt"));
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

  std::string registry_, instances_, output_;
  int firstPort_ = 0;
  std::vector<std::unique_ptr<Renderer>> renderers_;
};

}  // namespace live_test

#endif
