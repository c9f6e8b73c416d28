// Loopback only: the renderer stand-in cannot be reached at any other address of the machine, and
// the live scene object connects to no host but a loopback one, even where something listens.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "live_test_support.h"

namespace {

// An address of this machine with the port left to set.
struct MachineAddress {
  std::string text;
  sockaddr_storage address;
  socklen_t length;
};

MachineAddress machineAddress(const sockaddr* address) {
  MachineAddress machine = {};
  char text[INET6_ADDRSTRLEN] = "";
  if (address->sa_family == AF_INET) {
    machine.length = sizeof(sockaddr_in);
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else {
    machine.length = sizeof(sockaddr_in6);
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  }
  std::memcpy(&machine.address, address, machine.length);
  machine.text = text;
  return machine;
}

// Every address of the machine's interfaces but 127.0.0.1, IPv4 and IPv6 (link-local ones with
// their interface), and 127.0.0.2, a loopback address that is not the renderer's.
std::vector<MachineAddress> otherAddresses() {
  std::vector<MachineAddress> addresses;
  sockaddr_in second = {};
  second.sin_family = AF_INET;
  second.sin_addr.s_addr = htonl(0x7f000002);
  addresses.push_back(machineAddress(reinterpret_cast<sockaddr*>(&second)));
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* item = list; item; item = item->ifa_next) {
    const sockaddr* address = item->ifa_addr;
    if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
    MachineAddress machine = machineAddress(address);
    if (machine.text != "127.0.0.1") addresses.push_back(machine);
  }
  freeifaddrs(list);
  return addresses;
}

bool isLoopbackInterfaceAddress(const MachineAddress& machine) {
  return machine.text == "::1" || machine.text.rfind("127.", 0) == 0;
}

// A blocking connection to the address at the port; the error, 0 once connected.
int connectError(MachineAddress machine, int port) {
  if (machine.address.ss_family == AF_INET) {
    reinterpret_cast<sockaddr_in*>(&machine.address)->sin_port = htons(port);
  } else {
    reinterpret_cast<sockaddr_in6*>(&machine.address)->sin6_port = htons(port);
  }
  const int s = socket(machine.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval limit{5, 0};
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const int error =
      connect(s, reinterpret_cast<const sockaddr*>(&machine.address), machine.length) == 0 ? 0
                                                                                           : errno;
  close(s);
  return error;
}

// The local addresses of the sockets listening at the port, as /proc/net/tcp and tcp6 list them
// (hexadecimal, in the kernel's byte order).
std::vector<std::string> listeningAt(int port) {
  std::vector<std::string> locals;
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, suffix) == 0)
        locals.push_back(local);
    }
  }
  return locals;
}

using Loopback = live_test::LiveFolder;

TEST_F(Loopback, TheRendererCannotBeReachedAtAnyOtherAddressOfTheMachine) {
  startRenderer();
  const std::vector<int> ports = waitForRenderers(1);
  ASSERT_EQ(ports.size(), 1u);
  const int port = ports[0];

  char loopbackAtPort[16];
  std::snprintf(loopbackAtPort, sizeof loopbackAtPort, "0100007F:%04X", port);
  EXPECT_EQ(listeningAt(port), std::vector<std::string>{loopbackAtPort})
      << "one socket, listening on 127.0.0.1";
  sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connectError(machineAddress(reinterpret_cast<sockaddr*>(&loopback)), port), 0)
      << "the renderer takes connections on 127.0.0.1";

  size_t beyondLoopback = 0;
  for (const MachineAddress& other : otherAddresses()) {
    SCOPED_TRACE(other.text);
    if (!isLoopbackInterfaceAddress(other)) ++beyondLoopback;
    EXPECT_EQ(connectError(other, port), ECONNREFUSED);
  }
  std::printf("tried %zu addresses of the machine beyond loopback\n", beyondLoopback);
  if (beyondLoopback == 0) {
    GTEST_SKIP() << "this machine has no address beyond loopback (only 127.0.0.2 and ::1 were "
                    "tried); making one needs the administrator's rights";
  }
}

TEST_F(Loopback, TheLiveSceneObjectConnectsToNoOtherHostEvenWhereSomethingListens) {
  // A listener at every address of the machine.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in any = {};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof any;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&any), length), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&any), &length), 0);
  const int port = ntohs(any.sin_port);
  auto connectionWaiting = [&] {
    pollfd entry{listener, POLLIN, 0};
    return poll(&entry, 1, 100) == 1;
  };

  orvScene_api* api = live_scene_api();
  ASSERT_NE(api, nullptr);
  size_t beyondLoopback = 0;
  for (const MachineAddress& other : otherAddresses()) {
    if (other.address.ss_family != AF_INET || isLoopbackInterfaceAddress(other)) continue;
    SCOPED_TRACE(other.text);
    ++beyondLoopback;
    EXPECT_EQ(connectError(other, port), 0) << "the listener is reachable there";
    const int reached = accept(listener, nullptr, nullptr);
    close(reached);
    EXPECT_FALSE(api->connect(other.text.c_str(), port, 1));
    EXPECT_FALSE(connectionWaiting()) << "the live scene object connected";
  }

  // The same listener through loopback: the scene object connects, and ends at once when the
  // other side closes without a word.
  ASSERT_TRUE(api->connect("127.0.0.1", port, 1));
  const int taken = accept(listener, nullptr, nullptr);
  close(taken);
  EXPECT_FALSE(api->end_live());
  close(listener);
  if (beyondLoopback == 0) {
    GTEST_SKIP() << "this machine has no IPv4 address beyond loopback to try";
  }
}

}  // namespace
