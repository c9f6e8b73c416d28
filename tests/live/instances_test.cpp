// The renderer stand-in's start and end, the ports it records and the instances object's list.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "live_test_support.h"
#include "platform/live/live_files.h"
#include "platform/live/live_socket.h"
#include "platform/live/live_wire.h"
#include "platform/win32/win32.h"

namespace {

using live_test::instanceList;
using live_test::Renderer;
using live_test::waitFor;
using vistrel_live::LockedFile;

class RendererInstances : public live_test::LiveFolder {
 protected:
  std::string list() {
    orvLive_instances* instances = live_instances();
    EXPECT_NE(instances, nullptr);
    const char* text = instances ? instances->instance_list() : nullptr;
    return text ? text : "";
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
  EXPECT_EQ(list(), instanceList(ports));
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
  // Where it cannot be asked to end, it ends by its idle time, long after the checks below.
  Renderer& ending = startRenderer(
      {{"VISTREL_RENDERER_IDLE_SECONDS", live_test::kRendererCanBeAskedToEnd ? "60" : "5"}});
  const std::vector<int> both = waitForRenderers(2);
  ASSERT_EQ(both.size(), 2u);

  killed.kill();
  EXPECT_NE(killed.exitStatus(), -1);
  const int other = both[0] == first[0] ? both[1] : both[0];
  EXPECT_EQ(list(), instanceList({other})) << "a killed renderer's entry does not count";
  EXPECT_EQ(entryFiles(), 2u) << "its file stays until a renderer starts";

  ending.askToEnd();
  EXPECT_EQ(ending.exitStatus(), 0);
  EXPECT_EQ(list(), instanceList({}));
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
  EXPECT_EQ(list(), instanceList({})) << "no instance folder yet";
  EXPECT_TRUE(instances->is_open());

  // Once open, the object keeps to its folder until it is closed.
  startRenderer();
  ASSERT_EQ(waitForRenderers(1).size(), 1u);
  setEnvironment("VISTREL_INSTANCE_DIR", dir_ + "/elsewhere");
  EXPECT_EQ(instances->instance_count(), 0);
  EXPECT_EQ(list(), instanceList({running()[0].port}));
  EXPECT_EQ(instances->instance_count(), 1);
  instances->close();
  instances->close();
  EXPECT_FALSE(instances->is_open());
  EXPECT_EQ(list(), instanceList({}));
}

// A starting renderer removes the entry of a renderer that is gone under the folder's lock,
// holding the entry's own lock for a moment, as a running renderer holds its own: a list taken
// meanwhile must not count that entry as a running renderer's.
TEST_F(RendererInstances, AnEntryThatAStartingRendererRemovesIsNotListed) {
  std::filesystem::create_directories(instances_);
  const std::string gone = instances_ + "/6001.instance";
  std::ofstream(gone, std::ios::binary) << "version_major=5\nsyncora_port=6001\n";
  ASSERT_NE(live_instances(), nullptr);

  LockedFile folderLock, entry;
  ASSERT_TRUE(folderLock.open(instances_ + "/.lock", true));
  ASSERT_EQ(folderLock.lock(true, true), LockedFile::Lock::taken);
  ASSERT_TRUE(entry.open(gone));
  ASSERT_EQ(entry.lock(true, false), LockedFile::Lock::taken);
  std::string listed;
  std::thread reader([&] { listed = list(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::filesystem::remove(gone);
  entry.close();
  folderLock.close();
  reader.join();
  EXPECT_EQ(listed, instanceList({}));
}

// A renderer stopped while it holds the folder's lock holds up a list for a second at most.
TEST_F(RendererInstances, AListWaitsForTheFolderLockASecondAtMost) {
  std::filesystem::create_directories(instances_);
  const std::string running = instances_ + "/6002.instance";
  std::ofstream(running, std::ios::binary) << "version_major=5\nsyncora_port=6002\n";
  LockedFile entry, folderLock;
  ASSERT_TRUE(entry.open(running));
  ASSERT_EQ(entry.lock(true, false), LockedFile::Lock::taken);
  ASSERT_TRUE(folderLock.open(instances_ + "/.lock", true));
  ASSERT_EQ(folderLock.lock(true, false), LockedFile::Lock::taken);
  const auto start = live_test::Clock::now();
  EXPECT_EQ(list(), instanceList({6002}));
  EXPECT_LT(live_test::Clock::now() - start, std::chrono::seconds(3));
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
  std::vector<std::unique_ptr<LockedFile>> held;
  const auto hold = [&](const std::string& name, const std::string& text) {
    const std::string path = instances_ + "/" + name + ".instance";
    std::ofstream(path, std::ios::binary) << text;
    held.push_back(std::make_unique<LockedFile>());
    ASSERT_TRUE(held.back()->open(path));
    ASSERT_EQ(held.back()->lock(true, false), LockedFile::Lock::taken);
  };
  int number = 0;
  for (const std::string& text : entries) hold(std::to_string(++number), text);
  hold("good", "syncora_port=6001\nversion_major=7\n");

  EXPECT_EQ(list(),
            "<vistrel_instances>\n<vistrel_instance><version_major>7</version_major>"
            "<syncora_port>6001</syncora_port></vistrel_instance>\n</vistrel_instances>\n");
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
