// Drives the live library's scene object with arbitrary call sequences against a renderer of this
// program's own that cuts the connection at an arbitrary byte.
//
// Input: calls as fuzz/scene_calls.h reads them, but for the live transfer's own calls:
//   connect   one byte choosing the host and port (below), a 16-bit cut (the renderer reads that
//             many bytes of the connection and closes it; 0xFFFF: never), one byte choosing the
//             answer to a transfer that arrived whole (0 to 4: the receipt; 5: a receipt of
//             another count; 6: none; 7: a line out of the format), and the argument (int)
//   end_live  no arguments
//   set_id    the id (u32)
// connect must answer true exactly when it goes to the renderer's port on 127.0.0.1 while no
// transfer runs; any other host, also one that leads to this machine, and a loopback address
// where nothing listens, get false, and the renderer gets no connection. end_live must answer
// true exactly when the renderer received the transfer whole and sent the right receipt, and
// return at once either way. The renderer's first line holds the last id set and connect's
// argument. What arrived must be what the scene-file writer writes for the same calls (the input
// run again with a writer in memory for each transfer that connected): all of it when the
// transfer ended whole, else the start of it. Every input ends with the host's numeric locale
// its own, and with the descriptors and threads that it began with.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/scene_calls.h"
#include "platform/live/live_scene.h"
#include "platform/live/live_socket.h"
#include "platform/live/live_wire.h"
#include "scene/orvScene_api_file.h"

namespace {

constexpr uint16_t kNeverCut = 0xFFFF;
constexpr auto kLongestEnd = std::chrono::seconds(5);

// The renderer's listening socket on 127.0.0.1, made once, at a port the system chose.
class Listener {
 public:
  Listener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    check(socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              listen(socket_, 4) == 0 &&
              getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "no listening socket");
    port_ = ntohs(address.sin_port);
  }
  int port() const { return port_; }
  int socket() const { return socket_; }
  // Whether a connection waits to be taken.
  bool pending() const {
    pollfd entry{socket_, POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
  }

 private:
  int socket_ = -1;
  int port_ = 0;
};

const Listener& listener() {
  static const Listener the;
  return the;
}

// One connection as the renderer takes it, on a thread of its own: it reads up to the cut, and
// answers a transfer that ended whole within it as the answer byte says.
class Renderer final : vistrel_live::TransferDecoder::Sink {
 public:
  Renderer(uint16_t cut, uint8_t answer) : cut_(cut), answer_(answer % 8) {
    thread_ = std::thread(&Renderer::serve, this);
  }
  ~Renderer() { wait(); }
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

  bool began() const { return began_; }
  uint32_t id() const { return id_; }
  int32_t argument() const { return argument_; }
  const std::string& scene() const { return scene_; }
  bool ended() const { return decoder_.state() == vistrel_live::TransferDecoder::State::ended; }
  bool broken() const { return decoder_.state() == vistrel_live::TransferDecoder::State::broken; }
  bool receiptSent() const { return ended() && answer_ < 5; }

 private:
  void begin(uint32_t id, int32_t argument) override {
    began_ = true;
    id_ = id;
    argument_ = argument;
  }
  void scene(const char* data, size_t size) override { scene_.append(data, size); }

  void serve() {
    pollfd entry{listener().socket(), POLLIN, 0};
    if (poll(&entry, 1, 5000) != 1) return;
    const int connection = accept4(listener().socket(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    char buffer[4096];
    size_t read = 0;
    using State = vistrel_live::TransferDecoder::State;
    while (cut_ == kNeverCut || read < cut_) {
      size_t want = sizeof buffer;
      if (cut_ != kNeverCut && cut_ - read < want) want = cut_ - read;
      const ssize_t n = recv(connection, buffer, want, 0);
      if (n <= 0) break;
      read += static_cast<size_t>(n);
      const State state = decoder_.feed(buffer, static_cast<size_t>(n), *this);
      if (state == State::ended || state == State::broken) break;
    }
    if (ended()) {
      std::string line;
      if (answer_ < 5) line = vistrel_live::receiptLine(decoder_.sceneBytes());
      if (answer_ == 5) line = vistrel_live::receiptLine(decoder_.sceneBytes() + 1);
      if (answer_ == 7) line = "received all\n";
      if (!line.empty()) send(connection, line.data(), line.size(), MSG_NOSIGNAL);
    }
    close(connection);
  }

  const uint16_t cut_;
  const uint8_t answer_;
  vistrel_live::TransferDecoder decoder_;
  bool began_ = false;
  uint32_t id_ = 0;
  int32_t argument_ = 0;
  std::string scene_;
  std::thread thread_;
};

// Where connect goes: the renderer's port on 127.0.0.1, and what must be refused.
struct Destination {
  const char* host;
  bool rendererPort;  // else a port that cannot be connected to
};
const Destination kDestinations[] = {
    {"127.0.0.1", true}, {"127.0.0.1", true},  {"127.0.0.2", true}, {"0.0.0.0", true},
    {"localhost", true}, {"::1", true},        {"127.1", true},     {"::ffff:127.0.0.1", true},
    {"", true},          {"127.0.0.1", false},
};
constexpr size_t kDestinationCount = sizeof kDestinations / sizeof kDestinations[0];

struct Transfer {
  uint32_t id;
  int32_t argument;
  std::unique_ptr<Renderer> renderer;
  bool whole = false;  // what end_live answered
};

// The first run: the calls made on the live scene object, its transfers to the renderer.
class LiveRun : public SceneCalls::LiveCalls {
 public:
  void connect(FuzzInput& in, orvScene_api& api) override {
    const Destination& to = kDestinations[in.byte() % kDestinationCount];
    const uint16_t cut = in.value<uint16_t>();
    const uint8_t answer = in.byte();
    const int32_t argument = in.value<int32_t>();
    const int port = to.rendererPort ? listener().port() : 0;
    const bool expected = std::string(to.host) == "127.0.0.1" && to.rendererPort && !running_;
    const bool connected = api.connect(to.host, port, argument);
    check(connected == expected, expected ? "connect refused" : "connect made");
    // (While a transfer runs, its own connection may still wait to be taken.)
    check(connected || running_ || !listener().pending(),
          "the renderer got a connection that was refused");
    connects_.push_back(connected);
    if (!connected) return;
    running_ = true;
    calls->forgetHandles();
    transfers_.push_back({id_, argument, std::make_unique<Renderer>(cut, answer)});
  }
  void endLive(orvScene_api& api) override {
    const auto start = std::chrono::steady_clock::now();
    const bool whole = api.end_live();
    check(std::chrono::steady_clock::now() - start < kLongestEnd, "end_live took too long");
    check(std::setlocale(LC_NUMERIC, nullptr) == hostLocale, "the host's locale changed");
    if (!running_) {
      check(!whole, "end_live true without a transfer");
      return;
    }
    running_ = false;
    calls->forgetHandles();
    Transfer& transfer = transfers_.back();
    transfer.renderer->wait();
    transfer.whole = whole;
    check(whole == transfer.renderer->receiptSent(),
          whole ? "end_live true for a transfer cut off or not answered"
                : "end_live false for a transfer received and answered");
    check(!transfer.renderer->broken(), "the transfer broke the wire format");
    if (transfer.renderer->began()) {
      check(transfer.renderer->id() == transfer.id, "another id on the first line");
      check(transfer.renderer->argument() == transfer.argument,
            "another argument on the first line");
    }
  }
  void setId(FuzzInput& in, orvScene_api& api) override {
    id_ = in.value<uint32_t>();
    api.set_id(id_);
  }

  bool running() const { return running_; }
  const std::vector<bool>& connects() const { return connects_; }
  const std::vector<Transfer>& transfers() const { return transfers_; }

  SceneCalls* calls = nullptr;
  std::string hostLocale;

 private:
  uint32_t id_ = 0;
  bool running_ = false;
  std::vector<bool> connects_;  // each connect's answer, for the second run
  std::vector<Transfer> transfers_;
};

// The second run: the same input, each transfer that connected in the first written by a
// scene-file writer into memory; between them the calls go to an unconnected scene object.
class WriterRun : public SceneCalls::LiveCalls {
 public:
  explicit WriterRun(const std::vector<bool>& connects) : connects_(connects) {}

  orvScene_api& target() {
    if (writer_) return *writer_;
    return idle_;
  }

  void connect(FuzzInput& in, orvScene_api&) override {
    in.byte();
    in.value<uint16_t>();
    in.byte();
    in.value<int32_t>();
    if (!connects_.at(connect_++)) return;
    calls->forgetHandles();
    memory_ = nullptr;
    size_ = 0;
    writer_ = std::make_unique<orvScene_api_file>(open_memstream(&memory_, &size_), true);
  }
  void endLive(orvScene_api&) override {
    if (!writer_) return;
    calls->forgetHandles();
    writer_.reset();
    scenes.emplace_back(memory_, size_);
    std::free(memory_);
  }
  void setId(FuzzInput& in, orvScene_api&) override { in.value<uint32_t>(); }

  SceneCalls* calls = nullptr;
  std::vector<std::string> scenes;  // what the writer wrote for each transfer

 private:
  const std::vector<bool>& connects_;
  size_t connect_ = 0;
  vistrel_live::LiveScene idle_;
  std::unique_ptr<orvScene_api_file> writer_;
  char* memory_ = nullptr;
  size_t size_ = 0;
};

size_t entriesIn(const char* folder) {
  size_t count = 0;
  if (DIR* dir = opendir(folder)) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A host whose numbers have a decimal comma, where the system has one.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
  listener();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t descriptors = entriesIn("/proc/self/fd"), threads = entriesIn("/proc/self/task");
  LiveRun live;
  live.hostLocale = std::setlocale(LC_NUMERIC, nullptr);
  {
    vistrel_live::LiveScene scene;
    SceneCalls calls(live);
    live.calls = &calls;
    FuzzInput in(data, size);
    while (!in.empty() && calls.call(in, scene)) {
    }
    live.endLive(scene);
  }

  WriterRun reference(live.connects());
  {
    SceneCalls calls(reference);
    reference.calls = &calls;
    FuzzInput in(data, size);
    while (!in.empty() && calls.call(in, reference.target())) {
    }
    reference.endLive(reference.target());
  }

  check(reference.scenes.size() == live.transfers().size(), "the runs made other transfers");
  for (size_t i = 0; i < live.transfers().size(); ++i) {
    const Renderer& renderer = *live.transfers()[i].renderer;
    const std::string& written = reference.scenes[i];
    if (renderer.ended()) {
      check(renderer.scene() == written, "a whole transfer is not what the writer writes");
    } else {
      check(written.compare(0, renderer.scene().size(), renderer.scene()) == 0,
            "a transfer cut off is not the start of what the writer writes");
    }
  }
  check(entriesIn("/proc/self/fd") == descriptors, "a descriptor left open");
  check(entriesIn("/proc/self/task") == threads, "a thread left running");
  return 0;
}
