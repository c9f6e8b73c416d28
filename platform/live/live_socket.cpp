#include "platform/live/live_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>

namespace vistrel_live {

namespace {

// What differs between BSD sockets and Winsock, one primitive each.
#ifdef _WIN32
// Winsock is started with the module's first socket and left to the process's end: it must not be
// cleaned up while the module unloads.
bool socketsReady() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}
// Sockets are neither inherited by processes this one starts nor blocking.
Socket nonBlocking(SOCKET s) {
  u_long on = 1;
  if (s == INVALID_SOCKET) return noSocket;
  if (!SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0) ||
      ioctlsocket(s, FIONBIO, &on) != 0) {
    closesocket(s);
    return noSocket;
  }
  return s;
}
Socket newSocket() {
  if (!socketsReady()) return noSocket;
  return nonBlocking(
      WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
}
Socket acceptOn(Socket listener) { return nonBlocking(accept(listener, nullptr, nullptr)); }
int lastError() { return WSAGetLastError(); }
bool interrupted(int) { return false; }
bool wouldBlock(int error) { return error == WSAEWOULDBLOCK; }
bool connectPending(int error) { return error == WSAEWOULDBLOCK; }
// A port that another socket listens on cannot be taken; SO_REUSEADDR would let it be, here.
const int kPortOption = SO_EXCLUSIVEADDRUSE;
// Winsock never raises a signal.
const int kSendFlags = 0;
const int kEndSending = SD_SEND;
void closeNow(Socket s) { closesocket(s); }
// select, where a failed connect is reported among the exceptions.
int waitFor(Socket socket, bool toWrite, int timeoutMs) {
  fd_set wanted, failed;
  FD_ZERO(&wanted);
  FD_ZERO(&failed);
  FD_SET(socket, &wanted);
  FD_SET(socket, &failed);
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  const int ready =
      select(0, toWrite ? nullptr : &wanted, toWrite ? &wanted : nullptr, &failed, &timeout);
  return ready > 0 ? 1 : ready;
}
#else
Socket newSocket() {
  return socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
}
Socket acceptOn(Socket listener) {
  return accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}
int lastError() { return errno; }
bool interrupted(int error) { return error == EINTR; }
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
bool connectPending(int error) { return error == EINPROGRESS; }
// A port whose last connections are still closing can be taken again; a port that another socket
// listens on cannot.
const int kPortOption = SO_REUSEADDR;
const int kSendFlags = MSG_NOSIGNAL;
const int kEndSending = SHUT_WR;
void closeNow(Socket s) { close(s); }
// poll, restarted after a signal with the time that is left.
int waitFor(Socket socket, bool toWrite, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd entry{socket, static_cast<short>(toWrite ? POLLOUT : POLLIN), 0};
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready >= 0 || errno != EINTR) return ready;
    timeoutMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     deadline - std::chrono::steady_clock::now())
                                     .count());
    if (timeoutMs < 0) timeoutMs = 0;
  }
}
#endif

bool loopbackAddress(const char* host, int port, sockaddr_in& address) {
  address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  return host && port > 0 && port <= 65535 && inet_pton(AF_INET, host, &address.sin_addr) == 1 &&
         (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

// Winsock takes an int count: a send or receive takes a piece of at most 1 GiB at a time.
int pieceOf(size_t size) {
  return static_cast<int>(size < (size_t(1) << 30) ? size : size_t(1) << 30);
}

void setOption(Socket s, int level, int name) {
  const int on = 1;
  setsockopt(s, level, name, reinterpret_cast<const char*>(&on), sizeof on);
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
    int error = lastError();
    if (connectPending(error)) {
      socklen_t length = sizeof error;
      error =
          waitFor(s, true, timeoutMs) == 1 &&
                  getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0
              ? error
              : ETIMEDOUT;
    }
    if (error != 0) {
      closeNow(s);
      return noSocket;
    }
  }
  // The scene goes out in pieces as the writer produces them: none waits for an earlier one's
  // acknowledgement.
  setOption(s, IPPROTO_TCP, TCP_NODELAY);
  return s;
}

Socket listenOnLoopback(int port) {
  sockaddr_in address;
  if (!loopbackAddress("127.0.0.1", port, address)) return noSocket;
  const Socket s = newSocket();
  if (s == noSocket) return noSocket;
  setOption(s, SOL_SOCKET, kPortOption);
  if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(s, 16) != 0) {
    closeNow(s);
    return noSocket;
  }
  return s;
}

bool waitReadable(Socket socket, int timeoutMs) { return waitFor(socket, false, timeoutMs) == 1; }

Socket acceptConnection(Socket listener) { return acceptOn(listener); }

bool sendAll(Socket socket, const void* data, size_t size, int stallTimeoutMs) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const auto sent = send(socket, bytes, pieceOf(size), kSendFlags);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    const int error = lastError();
    if (sent < 0 && interrupted(error)) continue;
    if (sent < 0 && wouldBlock(error)) {
      if (waitFor(socket, true, stallTimeoutMs) != 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

long receiveSome(Socket socket, void* data, size_t size, int timeoutMs) {
  for (;;) {
    const auto received = recv(socket, static_cast<char*>(data), pieceOf(size), 0);
    if (received >= 0) return static_cast<long>(received);
    const int error = lastError();
    if (interrupted(error)) continue;
    if (!wouldBlock(error)) return receiveFailed;
    const int ready = waitFor(socket, false, timeoutMs);
    if (ready < 0) return receiveFailed;
    if (ready == 0) return receiveTimedOut;
  }
}

void endSending(Socket socket) { shutdown(socket, kEndSending); }

void closeSocket(Socket socket) {
  if (socket != noSocket) closeNow(socket);
}

}  // namespace vistrel_live
