// The renderer stand-in's start and end, the ports it records and the instances object's list.
#include <fcntl.h>
#include <sys/file.h>

#include <string>
#include <vector>

#include "live_test_support.h"
#include "platform/live/live_socket.h"
#include "platform/live/live_wire.h"
#include "platform/win32/win32.h"

namespace {

using live_test::Renderer;
using live_test::waitFor;

class RendererInstances : public live_test::LiveFolder {
 protected:
  std::string list() {
    orvLive_instances* instances = live_instances();
    EXPECT_NE(instances, nullptr);
    const char* text = instances ? instances->instance_list() : nullptr;
    return text ? text : "";
  }
  static std::string element(int port) {
    return "<vistrel_instance><version_major>5</version_major><syncora_port>" +
           std::to_string(port) + "</syncora_port></vistrel_instance>\n";
  }
  static std::string listOf(const std::vector<int>& ports) {
    std::string text = "<vistrel_instances>\n";
    for (int port : ports) text += element(port);
    return text + "</vistrel_instances>\n";
  }
  DWORD registryNumber(const wchar_t* name) const {
    HKEY key;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
      RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
      RegCloseKey(key);
    }
    return value;
  }
  size_t entryFiles() const {
    size_t count = 0;
    for (const auto& item : std::filesystem::directory_iterator(instances_)) {
      if (item.path().extension() == ".instance") ++count;
    }
    return count;
  }
};

TEST_F(RendererInstances, TwoRenderersStartedAtOnceGetTwoPortsAndBothAreListed) {
  startRenderer();
  startRenderer();
  const std::vector<int> ports = waitForRenderers(2);
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_NE(ports[0], ports[1]);
  for (int port : ports) {
    EXPECT_GE(port, firstPort_);
    EXPECT_LE(port, firstPort_ + 99);
  }
  EXPECT_EQ(list(), listOf(ports));
  EXPECT_EQ(live_instances()->instance_count(), 2);

  // Each recorded its port; the one that wrote last holds the value, and the file is whole.
  ASSERT_TRUE(waitFor([&] { return registryNumber(L"SyncoraMaxPort") != 0; }));
  const DWORD recorded = registryNumber(L"SyncoraPort");
  EXPECT_TRUE(recorded == DWORD(ports[0]) || recorded == DWORD(ports[1])) << recorded;
  EXPECT_EQ(registryNumber(L"SyncoraMaxPort"), DWORD(firstPort_ + 99));
}

TEST_F(RendererInstances, ARendererThatIsGoneIsNotListed) {
  Renderer& killed = startRenderer();
  const std::vector<int> first = waitForRenderers(1);
  ASSERT_EQ(first.size(), 1u);
  Renderer& ending = startRenderer();
  const std::vector<int> both = waitForRenderers(2);
  ASSERT_EQ(both.size(), 2u);

  killed.signal(SIGKILL);
  EXPECT_NE(killed.exitStatus(), -1);
  const int other = both[0] == first[0] ? both[1] : both[0];
  EXPECT_EQ(list(), listOf({other})) << "a killed renderer's entry does not count";
  EXPECT_EQ(entryFiles(), 2u) << "its file stays until a renderer starts";

  ending.signal(SIGTERM);
  EXPECT_EQ(ending.exitStatus(), 0);
  EXPECT_EQ(list(), listOf({}));
  EXPECT_EQ(entryFiles(), 1u) << "an ending renderer removes its own entry";

  // A renderer that starts removes the entries of those that are gone; one that stays idle
  // ends by itself, also without its entry.
  Renderer& idle = startRenderer({{"VISTREL_RENDERER_IDLE_SECONDS", "1"}});
  ASSERT_EQ(waitForRenderers(1).size(), 1u);
  EXPECT_EQ(entryFiles(), 1u);
  EXPECT_EQ(idle.exitStatus(), 0);
  EXPECT_EQ(entryFiles(), 0u);
}

TEST_F(RendererInstances, TheInstancesObjectTakesItsCallsInAnyOrder) {
  orvLive_instances* instances = live_instances();
  ASSERT_NE(instances, nullptr);
  instances->close();
  EXPECT_FALSE(instances->is_open());
  EXPECT_EQ(instances->instance_count(), 0);
  EXPECT_EQ(list(), listOf({})) << "no instance folder yet";
  EXPECT_TRUE(instances->is_open());

  // Once open, the object keeps to its folder until it is closed.
  startRenderer();
  ASSERT_EQ(waitForRenderers(1).size(), 1u);
  setenv("VISTREL_INSTANCE_DIR", (dir_ + "/elsewhere").c_str(), 1);
  EXPECT_EQ(instances->instance_count(), 0);
  EXPECT_EQ(list(), listOf({running()[0].port}));
  EXPECT_EQ(instances->instance_count(), 1);
  instances->close();
  instances->close();
  EXPECT_FALSE(instances->is_open());
  EXPECT_EQ(list(), listOf({}));
}

// Entries that a renderer could never have written, held locked as a running renderer's would be.
TEST_F(RendererInstances, MalformedEntriesAreNotListed) {
  std::filesystem::create_directories(instances_);
  const std::string entries[] = {
      "",
      "version_major=5\n",
      "syncora_port=5001\n",
      "version_major=five\nsyncora_port=5001\n",
      "version_major=5\nsyncora_port=70000\n",
      "version_major=5\nsyncora_port=-1\n",
      "version_major=5\nsyncora_port=99999999999999999999\n",
      "version_major=5\nsyncora_port=5001",  // cut short
      std::string("version_major=5\nsyncora_port=50\0"
                  "01\n",
                  34),
      std::string(300, 'x') + "\nversion_major=5\nsyncora_port=5001\n",  // beyond what is read
  };
  std::vector<int> held;
  int number = 0;
  for (const std::string& text : entries) {
    const std::string path = instances_ + "/" + std::to_string(++number) + ".instance";
    std::ofstream(path, std::ios::binary) << text;
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    held.push_back(fd);
  }
  std::ofstream(instances_ + "/good.instance") << "syncora_port=6001\nversion_major=7\n";
  const int good = open((instances_ + "/good.instance").c_str(), O_RDONLY);
  ASSERT_EQ(flock(good, LOCK_EX), 0);
  held.push_back(good);

  EXPECT_EQ(list(),
            "<vistrel_instances>\n<vistrel_instance><version_major>7</version_major>"
            "<syncora_port>6001</syncora_port></vistrel_instance>\n</vistrel_instances>\n");
  for (int fd : held) close(fd);
}

// Whatever arrives on a connection, the renderer stores what it can and goes on serving.
TEST_F(RendererInstances, ARendererSurvivesAnyBytesOnAConnection) {
  Renderer& renderer = startRenderer();
  const std::vector<int> ports = waitForRenderers(1);
  ASSERT_EQ(ports.size(), 1u);
  auto sendRaw = [&](const std::string& bytes) {
    const vistrel_live::Socket s = vistrel_live::connectToLoopback("127.0.0.1", ports[0], 5000);
    ASSERT_NE(s, vistrel_live::noSocket);
    vistrel_live::sendAll(s, bytes.data(), bytes.size(), 5000);
    vistrel_live::endSending(s);
    char answer[64];
    while (vistrel_live::receiveSome(s, answer, sizeof answer, 5000) > 0) {
    }
    vistrel_live::closeSocket(s);
  };
  sendRaw("");
  sendRaw(std::string(100, '\xff'));
  sendRaw("GET / HTTP/1.1\r\n\r\n");
  sendRaw(vistrel_live::transferHeader(7, -3) + std::string("\x10\0\0\0short", 9));  // cut off
  sendRaw(vistrel_live::transferHeader(8, 1) + std::string("\x02\0\0\0ok\0\0\0\0trailing", 18));

  EXPECT_EQ(storedScene(1), "short");
  EXPECT_EQ(storedDescription(1)["ended"], "cut off");
  EXPECT_EQ(storedDescription(1)["argument"], "-3");
  EXPECT_EQ(storedScene(2), "ok");
  EXPECT_EQ(storedDescription(2)["ended"], "whole");
  EXPECT_FALSE(std::filesystem::exists(transferName(3) + ".vrz"));
  EXPECT_EQ(renderer.exitStatus(0), -1);
  EXPECT_EQ(running().size(), 1u);
}

}  // namespace
