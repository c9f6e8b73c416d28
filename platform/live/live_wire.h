// What travels over a live connection.
//
// The sender (the live library) writes one line "orvlive <id> <argument>\n" (the scene object's
// id and the third argument of connect, both decimal), then the scene bytes in chunks of a
// 4-byte little-endian length followed by that many bytes, and last a chunk of length 0 when the
// transfer ends whole (end_live); then it ends its sending. A connection that ends without the
// last chunk was cut off. Once the renderer has the last chunk and has stored the scene it
// answers "received <bytes>\n", the count of scene bytes that it got.
#ifndef VISTREL_LIVE_WIRE_H
#define VISTREL_LIVE_WIRE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vistrel_live {

constexpr size_t maxWireLine = 64;  // the first line and the answer, with their line feed
constexpr size_t chunkHeaderSize = 4;

std::string transferHeader(uint32_t id, int32_t argument);
void encodeChunkLength(uint32_t length, unsigned char out[chunkHeaderSize]);
std::string receiptLine(uint64_t bytes);
// The byte count of an answer line (its line feed included); false for anything else.
bool parseReceipt(const std::string& line, uint64_t& bytes);

// The receiving side: takes whatever bytes arrive, in pieces of any size, and hands the first
// line's values and the scene bytes to its sink. Anything that does not follow the format
// breaks the transfer; bytes after the end or after a break are not looked at.
class TransferDecoder {
 public:
  enum class State { firstLine, chunkLength, chunkData, ended, broken };

  class Sink {
   public:
    virtual void begin(uint32_t id, int32_t argument) = 0;  // once the first line has arrived
    virtual void scene(const char* data, size_t size) = 0;

   protected:
    ~Sink() = default;
  };

  State feed(const char* data, size_t size, Sink& sink);
  State state() const { return state_; }
  uint64_t sceneBytes() const { return sceneBytes_; }

 private:
  bool parseFirstLine(Sink& sink);

  State state_ = State::firstLine;
  std::string line_;
  unsigned char length_[chunkHeaderSize] = {};
  size_t lengthBytes_ = 0;
  uint32_t chunkLeft_ = 0;
  uint64_t sceneBytes_ = 0;
};

}  // namespace vistrel_live

#endif
