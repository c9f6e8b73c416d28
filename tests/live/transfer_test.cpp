// Live transfers from the live library's scene object to the renderer stand-in.
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "examples/demo_scene_content.h"
#include "live_test_support.h"
#include "scene/orvScene_api_file.h"
#include "scene/orvScene_target.h"

namespace {

using live_test::Clock;
using live_test::Renderer;
using live_test::waitFor;

// What the scene-file writer writes for the demo scene.
std::string exportedDemoScene() {
  char* bytes = nullptr;
  size_t size = 0;
  orvScene_target target;
  target.api = new orvScene_api_file(open_memstream(&bytes, &size), true);
  writeDemoScene(target);
  delete target.api;
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

// The host's numeric locale, with a decimal comma.
class HostLocale {
 public:
  HostLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
    name_ = std::setlocale(LC_NUMERIC, nullptr);
  }
  ~HostLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  const std::string& name() const { return name_; }
  static std::string current() { return std::setlocale(LC_NUMERIC, nullptr); }

 private:
  std::string previous_, name_;
};

class LiveTransfer : public live_test::LiveFolder {
 protected:
  // The live scene object, with the id that the plug-in gives it.
  orvScene_api* liveScene() {
    orvScene_api* api = live_scene_api();
    EXPECT_NE(api, nullptr) << "the live library did not load";
    if (api) api->set_id(1);
    return api;
  }
};

TEST_F(LiveTransfer, TheDemoSceneArrivesAsTheExportWritesIt) {
  const std::string exported = exportedDemoScene();
  Renderer& renderer = startRenderer();
  const std::vector<int> ports = waitForRenderers(1);
  ASSERT_EQ(ports.size(), 1u);

  const HostLocale host;
  orvScene_target target;
  target.api = liveScene();
  ASSERT_NE(target.api, nullptr);
  ASSERT_TRUE(target.api->connect("127.0.0.1", ports[0], 5));
  writeDemoScene(target);
  EXPECT_TRUE(target.api->end_live());
  EXPECT_EQ(HostLocale::current(), host.name()) << "the host's locale after the transfer";

  EXPECT_TRUE(storedScene(1) == exported) << "the stored scene differs from the export";
  EXPECT_EQ(storedDescription(1),
            (std::map<std::string, std::string>{{"port", std::to_string(ports[0])},
                                                {"id", "1"},
                                                {"argument", "5"},
                                                {"bytes", std::to_string(exported.size())},
                                                {"ended", "whole"}}));

  // The same object carries the next transfer, which the plug-in's close_live ends.
  ASSERT_TRUE(target.api->connect("127.0.0.1", ports[0], 1));
  target.api->print_text("// second %d\n", 2);
  target.close_live();
  EXPECT_EQ(live_library, nullptr);
  EXPECT_EQ(storedScene(2), "// second 2\n");
  EXPECT_EQ(storedDescription(2)["ended"], "whole");
  EXPECT_EQ(storedDescription(2)["argument"], "1");
  EXPECT_EQ(renderer.exitStatus(0), -1) << "the renderer goes on running";
}

TEST_F(LiveTransfer, ConnectRefusesAtOnceWhereNothingListensAndAnyOtherHost) {
  const HostLocale host;
  orvScene_api* api = liveScene();
  ASSERT_NE(api, nullptr);
  const int nobody = live_test::freePort();
  const auto start = Clock::now();
  EXPECT_FALSE(api->connect("127.0.0.1", nobody, 1));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));

  Renderer& renderer = startRenderer();
  const std::vector<int> ports = waitForRenderers(1);
  ASSERT_EQ(ports.size(), 1u);
  const char* const hosts[] = {"localhost", "0.0.0.0", "192.168.1.1", "::1",
                               "127.0.0",   "",        nullptr};
  for (const char* other : hosts) {
    SCOPED_TRACE(other ? other : "(null)");
    EXPECT_FALSE(api->connect(other, ports[0], 1));
  }
  EXPECT_FALSE(api->connect("127.0.0.1", 0, 1));
  EXPECT_FALSE(api->connect("127.0.0.1", 70000, 1));

  // Unconnected, every call does nothing; the host's locale stays its own.
  EXPECT_FALSE(api->begin_group("part", true));
  EXPECT_EQ(api->shader_buffer(), nullptr);
  api->print_text("nothing %d\n", 1);
  EXPECT_FALSE(api->end_live());
  EXPECT_EQ(HostLocale::current(), host.name());

  // One transfer at a time: a second connect is refused while the first runs.
  ASSERT_TRUE(api->connect("127.0.0.1", ports[0], 1));
  EXPECT_FALSE(api->connect("127.0.0.1", ports[0], 1));
  EXPECT_TRUE(api->end_live());
  EXPECT_EQ(HostLocale::current(), host.name());
  EXPECT_EQ(renderer.exitStatus(0), -1);
  EXPECT_FALSE(std::filesystem::exists(transferName(2) + ".vrz"))
      << "the refused connect made no transfer";
}

// Sends arrays of 4 MB until the transfer has carried at most limit bytes of them.
void sendLargeScene(orvScene_api* api, size_t limit) {
  const std::vector<float> values(1u << 20, 0.5f);
  const orvParamArray array{values.data(), static_cast<uint32_t>(values.size())};
  api->begin_object("large", true);
  api->begin_geometry("triangles");
  for (size_t sent = 0; sent < limit; sent += values.size() * sizeof(float)) {
    api->set_param("vertices", PT_ARRAY | PT_FLOAT, &array);
  }
  api->end_geometry();
  api->end_object();
}

TEST_F(LiveTransfer, ARendererKilledMidTransferNeverTakesTheHostDown) {
  Renderer& renderer = startRenderer();
  const std::vector<int> ports = waitForRenderers(1);
  ASSERT_EQ(ports.size(), 1u);
  const HostLocale host;
  orvScene_api* api = liveScene();
  ASSERT_TRUE(api->connect("127.0.0.1", ports[0], 5));

  std::thread killer([&] {
    // Killed once it has stored a few megabytes.
    waitFor([&] {
      std::error_code ignored;
      return std::filesystem::file_size(transferName(1) + ".vrz", ignored) > (8u << 20) && !ignored;
    });
    renderer.signal(SIGKILL);
  });
  const size_t limit = size_t(2) << 30;
  sendLargeScene(api, limit);  // every call returns, and no SIGPIPE ends this process
  killer.join();
  EXPECT_FALSE(api->end_live());
  EXPECT_EQ(HostLocale::current(), host.name());
  EXPECT_NE(renderer.exitStatus(), -1);

  EXPECT_EQ(storedDescription(1)["ended"], "cut off");
  EXPECT_LT(storedScene(1).size(), limit);
}

TEST_F(LiveTransfer, ARendererThatStopsReadingEndsTheTransferInBoundedTime) {
  Renderer& renderer = startRenderer();
  const std::vector<int> ports = waitForRenderers(1);
  ASSERT_EQ(ports.size(), 1u);
  orvScene_api* api = liveScene();
  ASSERT_TRUE(api->connect("127.0.0.1", ports[0], 5));
  renderer.signal(SIGSTOP);
  const auto start = Clock::now();
  sendLargeScene(api, size_t(256) << 20);  // far more than the pipe and the socket hold
  EXPECT_FALSE(api->end_live());
  // The sends give up after ten seconds without progress.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  renderer.signal(SIGCONT);
}

}  // namespace
