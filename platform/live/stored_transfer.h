// One transfer as the renderer stand-in stores it in its output folder: the scene bytes in
// "transfer-<n>.vrz" (n the first free number, four digits at least) and what is known about it
// in "transfer-<n>.txt", one "key=value" a line:
//
//   port=5001        the renderer's port
//   id=1             the scene object's id
//   argument=5       the third argument of connect
//   bytes=123456     the scene bytes received
//   ended=whole      whole: it ended with end_live; cut off: it did not (yet)
//
// The description is written when the first line arrives, as cut off, and again when the
// transfer ends, each time whole (written under another name, then renamed): a renderer killed
// during a transfer leaves it marked cut off.
#ifndef VISTREL_STORED_TRANSFER_H
#define VISTREL_STORED_TRANSFER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/live/live_wire.h"

namespace vistrel_live {

class StoredTransfer final : public TransferDecoder::Sink {
 public:
  StoredTransfer(std::string folder, int port) : folder_(std::move(folder)), port_(port) {}
  ~StoredTransfer();  // a transfer not finished is cut off
  StoredTransfer(const StoredTransfer&) = delete;
  StoredTransfer& operator=(const StoredTransfer&) = delete;

  void begin(uint32_t id, int32_t argument) override;
  void scene(const char* data, size_t size) override;

  // Ends the stored transfer. True when it ended whole and every byte was stored.
  bool finish(bool whole);

 private:
  void describe(bool whole) const;

  std::string folder_;
  int port_;
  std::string name_;  // "transfer-<n>", once begun
  FILE* file_ = nullptr;
  bool stored_ = true;  // no write has failed
  uint32_t id_ = 0;
  int32_t argument_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace vistrel_live

#endif
