// The sending side of one live transfer: a connection to the renderer, and a stream that takes
// the scene bytes.
//
// The stream is the writing end of a pipe; a thread of its own reads the pipe and sends what it
// reads over the connection in chunks (live_wire.h). A send that makes no progress for
// stallTimeoutMs, or a renderer that is gone, ends the sending: the transfer has failed, and the
// thread goes on reading the pipe, dropping the bytes, so that the stream's writer never blocks.
// No send raises SIGPIPE.
#ifndef VISTREL_LIVE_CONNECTION_H
#define VISTREL_LIVE_CONNECTION_H

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/live/live_socket.h"

namespace vistrel_live {

class LiveConnection {
 public:
  static constexpr int connectTimeoutMs = 5000;
  static constexpr int stallTimeoutMs = 10000;  // also the longest wait for the answer

  // A connection to the port of a loopback host that has sent the first line, or null.
  static std::unique_ptr<LiveConnection> open(const char* host, int port, uint32_t id,
                                              int32_t argument);
  ~LiveConnection();  // finishes the transfer if that has not been done
  LiveConnection(const LiveConnection&) = delete;
  LiveConnection& operator=(const LiveConnection&) = delete;

  // Where the scene bytes go. Whoever takes it closes it, before finish.
  FILE* stream() const { return stream_; }
  bool failed() const { return failed_.load(); }

  // Once the stream is closed: waits for the last bytes to go out, ends the transfer and waits
  // for the renderer's answer. True when the renderer received every byte.
  bool finish();

 private:
  LiveConnection(Socket socket, FILE* stream, int pipeOut);
  void send();  // the sending thread

  Socket socket_;
  FILE* stream_;
  int pipeOut_;
  std::atomic<bool> failed_{false};
  uint64_t sent_ = 0;  // scene bytes sent, read once the thread has ended
  std::thread sender_;
  bool finished_ = false;
  bool received_ = false;
};

}  // namespace vistrel_live

#endif
