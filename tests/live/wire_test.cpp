// The wire format of a live transfer, and its receiving side on any bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/live/live_wire.h"

namespace {

using vistrel_live::TransferDecoder;
using State = TransferDecoder::State;

// Both callbacks append to one text, so a single comparison checks the header's values, the scene
// bytes and their order, and would also show a repeated begin.
struct RecordingSink : TransferDecoder::Sink {
  void begin(uint32_t id, int32_t argument) override {
    text += "begin " + std::to_string(id) + " " + std::to_string(argument) + "|";
  }
  void scene(const char* data, size_t size) override { text.append(data, size); }
  std::string text;
};

std::string chunk(const std::string& bytes) {
  unsigned char length[vistrel_live::chunkHeaderSize];
  vistrel_live::encodeChunkLength(static_cast<uint32_t>(bytes.size()), length);
  // The size is given explicitly because the length's bytes can be zero, where a plain C string
  // would stop.
  return std::string(reinterpret_cast<const char*>(length), sizeof length) + bytes;
}

TEST(TransferDecoder, AnyCutOfTheBytesGivesTheSameTransfer) {
  // The id is the largest uint32_t and the argument the smallest int32_t. The empty chunk ends the
  // transfer, so the text behind it must not reach the sink.
  const std::string wire = vistrel_live::transferHeader(4294967295u, -2147483647 - 1) +
                           chunk("first ") + chunk(std::string(300, 'x')) + chunk("last") +
                           chunk("") + "after the end";
  for (size_t piece = 1; piece <= wire.size(); ++piece) {
    SCOPED_TRACE(piece);
    TransferDecoder decoder;
    RecordingSink sink;
    for (size_t at = 0; at < wire.size(); at += piece) {
      decoder.feed(wire.data() + at, std::min(piece, wire.size() - at), sink);
    }
    ASSERT_EQ(decoder.state(), State::ended);
    ASSERT_EQ(sink.text, "begin 4294967295 -2147483648|first " + std::string(300, 'x') + "last");
    // The chunks' texts alone count: 6 + 300 + 4 = 310, without the lengths or the tail.
    ASSERT_EQ(decoder.sceneBytes(), 310u);
  }
}

TEST(TransferDecoder, AFirstLineOutOfTheFormatBreaksTheTransfer) {
  // Three lines miss a number's range by one, such as 4294967296 for the id. The line with a NUL
  // needs its size of 13 spelled out, and the last one breaks the transfer without any newline.
  const std::string lines[] = {
      "hello\n",
      "orvlive\n",
      "orvlive 1\n",
      "orvlive 1 \n",
      "orvlive  1 2\n",
      "orvlive x 1\n",
      "orvlive -1 1\n",
      "orvlive 1 2 3\n",
      "orvlive 1 2\r\n",
      "orvlive 4294967296 1\n",
      "orvlive 1 2147483648\n",
      "orvlive 1 -2147483649\n",
      "ORVLIVE 1 2\n",
      std::string("orvlive 1\0 2\n", 13),
      "orvlive 1 " + std::string(60, '0') + "1\n",  // longer than any first line
      std::string(200, 'a'),
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    TransferDecoder decoder;
    RecordingSink sink;
    EXPECT_EQ(decoder.feed(line.data(), line.size(), sink), State::broken);
    // Breaking is final: bytes that follow neither revive the decoder nor reach the sink.
    EXPECT_EQ(decoder.feed(chunk("scene").data(), 9, sink), State::broken);
    EXPECT_EQ(sink.text, "");
  }
}

TEST(TransferDecoder, ATransferWithoutItsEndIsNotEnded) {
  const std::string wire = vistrel_live::transferHeader(1, 5) + chunk("abc") + "\x05\0";
  TransferDecoder decoder;
  RecordingSink sink;
  // The wire stops inside a chunk length, so the decoder still waits there, though "abc" has
  // already gone to the sink.
  EXPECT_EQ(decoder.feed(wire.data(), wire.size(), sink), State::chunkLength);
  EXPECT_EQ(sink.text, "begin 1 5|abc");
}

TEST(Receipt, OnlyAWholeAnswerLineCounts) {
  uint64_t bytes = 0;
  // This count needs more than 32 bits.
  EXPECT_TRUE(vistrel_live::parseReceipt(vistrel_live::receiptLine(1234567890123u), bytes));
  EXPECT_EQ(bytes, 1234567890123u);
  // The line of twenty nines exceeds the largest uint64_t, and "received 12" lacks its newline.
  const std::string wrong[] = {"",
                               "received \n",
                               "received 12",
                               "received -1\n",
                               "received 1 2\n",
                               "received 99999999999999999999\n",
                               "Received 1\n"};
  for (const std::string& line : wrong) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(vistrel_live::parseReceipt(line, bytes));
  }
}

}  // namespace
