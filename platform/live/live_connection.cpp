/*
 * Sends a scene to the renderer while the caller is still writing it. open connects, sends the
 * header and starts a thread in send, which moves bytes from the pipe to the socket. The caller
 * closes the stream, which ends the thread; finish then joins it, sends an empty chunk as the end
 * mark and compares the renderer's count with the bytes sent. failed_ is atomic because the caller
 * may read it while the thread runs.
 */
#include "platform/live/live_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "platform/live/live_wire.h"

namespace vistrel_live {

namespace {

constexpr size_t chunkCapacity = 256 * 1024;
constexpr int pipeCapacity = 1024 * 1024;

// The renderer's answer line as far as it came within the time.
std::string answer(Socket socket, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole line, so a renderer that sends a byte now and then cannot
  // stretch the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  char c;
  while (line.size() < maxWireLine && (line.empty() || line.back() != '\n')) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || receiveSome(socket, &c, 1, static_cast<int>(left.count())) != 1) break;
    line.push_back(c);
  }
  return line;
}

}  // namespace

std::unique_ptr<LiveConnection> LiveConnection::open(const char* host, int port, uint32_t id,
                                                     int32_t argument) {
  const Socket socket = connectToLoopback(host, port, connectTimeoutMs);
  if (socket == noSocket) return nullptr;
  const std::string header = transferHeader(id, argument);
  int pipe[2];
  // Close-on-exec matters for the writing end: a child process that inherited it would keep the
  // pipe open, and send would not see the end of the stream.
  if (!sendAll(socket, header.data(), header.size(), stallTimeoutMs) ||
      pipe2(pipe, O_CLOEXEC) != 0) {
    closeSocket(socket);
    return nullptr;
  }
#ifdef F_SETPIPE_SZ
  fcntl(pipe[1], F_SETPIPE_SZ, pipeCapacity);  // fewer turns between writer and sender
#endif
  // Once this succeeds the stream owns pipe[1], and fclose closes it.
  FILE* stream = fdopen(pipe[1], "wb");
  if (!stream) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    closeSocket(socket);
    return nullptr;
  }
  std::unique_ptr<LiveConnection> connection(new LiveConnection(socket, stream, pipe[0]));
  try {
    connection->sender_ = std::thread(&LiveConnection::send, connection.get());
  } catch (const std::system_error&) {
    connection->failed_ = true;  // nothing was sent: the renderer sees a transfer cut off
    std::fclose(stream);
    return nullptr;  // the destructor closes the pipe and the socket
  }
  return connection;
}

LiveConnection::LiveConnection(Socket socket, FILE* stream, int pipeOut)
    : socket_(socket), stream_(stream), pipeOut_(pipeOut) {}

LiveConnection::~LiveConnection() {
  // The thread uses the pipe and the socket, so it must have ended before they are closed. The
  // join inside waits until the stream is closed.
  finish();
  ::close(pipeOut_);
  closeSocket(socket_);
}

void LiveConnection::send() {
  std::vector<unsigned char> chunk(chunkHeaderSize + chunkCapacity);
  for (;;) {
    const ssize_t n = read(pipeOut_, chunk.data() + chunkHeaderSize, chunkCapacity);
    if (n == 0) break;  // the stream was closed: the scene is complete
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      break;
    }
    if (failed_) continue;  // drained, so that the writer goes on
    // Length and bytes share one buffer and go out in one call: a read of 1000 bytes sends
    // chunkHeaderSize + 1000 and adds 1000 to sent_.
    encodeChunkLength(static_cast<uint32_t>(n), chunk.data());
    if (sendAll(socket_, chunk.data(), chunkHeaderSize + static_cast<size_t>(n), stallTimeoutMs)) {
      sent_ += static_cast<uint64_t>(n);
    } else {
      failed_ = true;
    }
  }
}

bool LiveConnection::finish() {
  if (finished_) return received_;
  // Set before anything can fail, so a second call, such as the destructor's, repeats nothing and
  // returns the stored result.
  finished_ = true;
  if (sender_.joinable()) sender_.join();
  // A failed transfer gets no end mark, so the renderer can tell it from a complete scene.
  if (failed_) return false;
  unsigned char end[chunkHeaderSize];
  encodeChunkLength(0, end);
  if (!sendAll(socket_, end, sizeof end, stallTimeoutMs)) return false;
  endSending(socket_);
  uint64_t received = 0;
  received_ = parseReceipt(answer(socket_, stallTimeoutMs), received) && received == sent_;
  return received_;
}

}  // namespace vistrel_live
