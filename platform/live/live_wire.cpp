/*
 * Writes and reads the lines and chunk lengths of a transfer. The sending side is plain functions;
 * the receiving side is a state machine that keeps partial input between calls, so a line, a
 * length or a chunk may be split anywhere. feed goes from the first line to a length, to its data
 * and back to a length, until a zero length ends it; a bad first line breaks it.
 */
#include "platform/live/live_wire.h"

#include <cerrno>
#include <cstdlib>

namespace vistrel_live {

namespace {

constexpr char firstLinePrefix[] = "orvlive ";
constexpr char receiptPrefix[] = "received ";

// A decimal number of digits only (a minus sign first where allowed) within [low, high].
bool parseNumber(const std::string& text, bool negativeAllowed, long long low, long long high,
                 long long& value) {
  const size_t start = negativeAllowed && !text.empty() && text[0] == '-' ? 1 : 0;
  // INT64_MAX has 19 digits; a larger number of 19 digits passes here and is caught by errno
  // below.
  if (text.size() == start || text.size() > start + 19) return false;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  errno = 0;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value >= low && value <= high;
}

}  // namespace

std::string transferHeader(uint32_t id, int32_t argument) {
  return firstLinePrefix + std::to_string(id) + " " + std::to_string(argument) + "\n";
}

void encodeChunkLength(uint32_t length, unsigned char out[chunkHeaderSize]) {
  for (size_t i = 0; i < chunkHeaderSize; ++i)
    out[i] = static_cast<unsigned char>(length >> (8 * i));
}

std::string receiptLine(uint64_t bytes) { return receiptPrefix + std::to_string(bytes) + "\n"; }

bool parseReceipt(const std::string& line, uint64_t& bytes) {
  const size_t prefix = sizeof receiptPrefix - 1;
  // "received 120\n" has 13 characters, 9 of them prefix, which leaves 3 digits; at least one
  // digit is required.
  if (line.size() <= prefix + 1 || line.compare(0, prefix, receiptPrefix) != 0 ||
      line.back() != '\n') {
    return false;
  }
  long long value;
  if (!parseNumber(line.substr(prefix, line.size() - prefix - 1), false, 0, INT64_MAX, value)) {
    return false;
  }
  bytes = static_cast<uint64_t>(value);
  return true;
}

// In "orvlive 7 -1\n" the prefix has 8 characters and the second space is at 9, so the id is "7"
// and the argument the 13 - 9 - 2 = 2 characters "-1". The sink hears nothing unless both parse.
bool TransferDecoder::parseFirstLine(Sink& sink) {
  const size_t prefix = sizeof firstLinePrefix - 1;
  if (line_.compare(0, prefix, firstLinePrefix) != 0) return false;
  const size_t space = line_.find(' ', prefix);
  if (space == std::string::npos) return false;
  long long id, argument;
  if (!parseNumber(line_.substr(prefix, space - prefix), false, 0, UINT32_MAX, id) ||
      !parseNumber(line_.substr(space + 1, line_.size() - space - 2), true, INT32_MIN, INT32_MAX,
                   argument)) {
    return false;
  }
  sink.begin(static_cast<uint32_t>(id), static_cast<int32_t>(argument));
  return true;
}

TransferDecoder::State TransferDecoder::feed(const char* data, size_t size, Sink& sink) {
  size_t at = 0;
  while (at < size && state_ != State::ended && state_ != State::broken) {
    switch (state_) {
      case State::firstLine: {
        const char c = data[at++];
        line_.push_back(c);
        if (c == '\n') {
          state_ = parseFirstLine(sink) ? State::chunkLength : State::broken;
        } else if (line_.size() >= maxWireLine) {
          state_ = State::broken;
        }
        break;
      }
      case State::chunkLength:
        length_[lengthBytes_++] = static_cast<unsigned char>(data[at++]);
        if (lengthBytes_ == chunkHeaderSize) {
          lengthBytes_ = 0;
          chunkLeft_ = 0;
          // Lowest byte first: 44, 1, 0, 0 gives 44 + 256 = 300.
          for (size_t i = 0; i < chunkHeaderSize; ++i)
            chunkLeft_ |= uint32_t(length_[i]) << (8 * i);
          state_ = chunkLeft_ == 0 ? State::ended : State::chunkData;
        }
        break;
      case State::chunkData: {
        // With 300 bytes left and 100 at hand, 100 go to the sink and 200 stay due for the next
        // feed.
        const size_t take = size - at < chunkLeft_ ? size - at : chunkLeft_;
        sink.scene(data + at, take);
        at += take;
        chunkLeft_ -= static_cast<uint32_t>(take);
        sceneBytes_ += take;
        if (chunkLeft_ == 0) state_ = State::chunkLength;
        break;
      }
      case State::ended:
      case State::broken:
        break;
    }
  }
  return state_;
}

}  // namespace vistrel_live
