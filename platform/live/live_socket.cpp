#include "platform/live/live_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace vistrel_live {

namespace {

bool loopbackAddress(const char* host, int port, sockaddr_in& address) {
  address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  return host && port > 0 && port <= 65535 && inet_pton(AF_INET, host, &address.sin_addr) == 1 &&
         (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

Socket newSocket() {
  return socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
}

// poll, restarted after a signal with the time that is left.
int pollFor(Socket socket, short events, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd entry{socket, events, 0};
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready >= 0 || errno != EINTR) return ready;
    timeoutMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     deadline - std::chrono::steady_clock::now())
                                     .count());
    if (timeoutMs < 0) timeoutMs = 0;
  }
}

}  // namespace

bool isLoopbackAddress(const char* host) {
  sockaddr_in address;
  return loopbackAddress(host, 1, address);
}

Socket connectToLoopback(const char* host, int port, int timeoutMs) {
  sockaddr_in address;
  if (!loopbackAddress(host, port, address)) return noSocket;
  const Socket s = newSocket();
  if (s == noSocket) return noSocket;
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    if (error == EINPROGRESS) {
      socklen_t length = sizeof error;
      error = pollFor(s, POLLOUT, timeoutMs) == 1 &&
                      getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                  ? error
                  : ETIMEDOUT;
    }
    if (error != 0) {
      close(s);
      return noSocket;
    }
  }
  // The scene goes out in pieces as the writer produces them: none waits for an earlier one's
  // acknowledgement.
  const int on = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return s;
}

Socket listenOnLoopback(int port) {
  sockaddr_in address;
  if (!loopbackAddress("127.0.0.1", port, address)) return noSocket;
  const Socket s = newSocket();
  if (s == noSocket) return noSocket;
  // A port whose last connections are still closing can be taken again; a port that another
  // socket listens on cannot (the Windows build needs SO_EXCLUSIVEADDRUSE for that instead).
  const int on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(s, 16) != 0) {
    close(s);
    return noSocket;
  }
  return s;
}

bool waitReadable(Socket socket, int timeoutMs) { return pollFor(socket, POLLIN, timeoutMs) == 1; }

Socket acceptConnection(Socket listener) {
  return accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

bool sendAll(Socket socket, const void* data, size_t size, int stallTimeoutMs) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (pollFor(socket, POLLOUT, stallTimeoutMs) != 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

long receiveSome(Socket socket, void* data, size_t size, int timeoutMs) {
  for (;;) {
    const ssize_t received = recv(socket, data, size, 0);
    if (received >= 0) return static_cast<long>(received);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return receiveFailed;
    const int ready = pollFor(socket, POLLIN, timeoutMs);
    if (ready < 0) return receiveFailed;
    if (ready == 0) return receiveTimedOut;
  }
}

void endSending(Socket socket) { shutdown(socket, SHUT_WR); }

void closeSocket(Socket socket) {
  if (socket != noSocket) close(socket);
}

}  // namespace vistrel_live
