// The few socket operations of a live transfer, in one place: BSD sockets here, Winsock in the
// Windows build. Every socket is non-blocking, every wait bounded, and no send raises SIGPIPE.
#ifndef VISTREL_LIVE_SOCKET_H
#define VISTREL_LIVE_SOCKET_H

#include <cstddef>

namespace vistrel_live {

using Socket = int;
constexpr Socket noSocket = -1;

// True for an IPv4 loopback address in dotted form (127.x.y.z).
bool isLoopbackAddress(const char* host);

// A connection to the port of a loopback address, or noSocket: at once where nothing listens,
// for any other host, or when the connection is not made within timeoutMs.
Socket connectToLoopback(const char* host, int port, int timeoutMs);

// A socket listening on 127.0.0.1 at the port, or noSocket when the port is taken.
Socket listenOnLoopback(int port);

// Waits up to timeoutMs for something to read (a connection, for a listening socket).
bool waitReadable(Socket socket, int timeoutMs);

// A connection waiting at a listening socket, or noSocket.
Socket acceptConnection(Socket listener);

// Sends every byte; false when the peer is gone or no byte could be sent for stallTimeoutMs.
bool sendAll(Socket socket, const void* data, size_t size, int stallTimeoutMs);

// Up to size bytes: their count; 0 once the peer has ended its sending; receiveFailed, or
// receiveTimedOut when nothing arrived within timeoutMs.
constexpr long receiveFailed = -1;
constexpr long receiveTimedOut = -2;
long receiveSome(Socket socket, void* data, size_t size, int timeoutMs);

// Ends this side's sending; the peer reads the end after what was sent.
void endSending(Socket socket);

void closeSocket(Socket socket);

}  // namespace vistrel_live

#endif
