// The renderer stand-in's side of one connection, apart from its socket: the bytes that arrive are
// decoded (live_wire.h) and the transfer that they carry is stored (stored_transfer.h); at the end
// it gives the answer to send back.
#ifndef VISTREL_TRANSFER_RECEIVER_H
#define VISTREL_TRANSFER_RECEIVER_H

#include <cstddef>
#include <string>

#include "platform/live/live_wire.h"
#include "platform/live/stored_transfer.h"

namespace vistrel_live {

class TransferReceiver {
 public:
  TransferReceiver(std::string folder, int port) : transfer_(std::move(folder), port) {}

  // Takes bytes as they arrive, in pieces of any size; false once the connection has nothing
  // more to give: the transfer has ended, or the bytes broke the format.
  bool take(const char* data, size_t size);

  // Ends the stored transfer, cut off unless its end arrived. The answer to send: the receipt of
  // a transfer that ended whole and was stored entirely, else nothing.
  std::string finish();

 private:
  TransferDecoder decoder_;
  StoredTransfer transfer_;
};

}  // namespace vistrel_live

#endif
