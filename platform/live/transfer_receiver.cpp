/*
 * Feeds arriving bytes to the decoder, with the stored transfer as its sink, and turns the
 * decoder's final state into the answer.
 */
#include "platform/live/transfer_receiver.h"

namespace vistrel_live {

bool TransferReceiver::take(const char* data, size_t size) {
  const TransferDecoder::State state = decoder_.feed(data, size, transfer_);
  return state != TransferDecoder::State::ended && state != TransferDecoder::State::broken;
}

std::string TransferReceiver::finish() {
  if (!transfer_.finish(decoder_.state() == TransferDecoder::State::ended)) return {};
  return receiptLine(decoder_.sceneBytes());
}

}  // namespace vistrel_live
