// Feeds arbitrary bytes, as one connection brings them, to the renderer stand-in's receiving side:
// the decoder of the wire format and the transfer that it stores in the output folder, with the
// answer that it sends back.
//
// Input: one byte for how the bytes arrive (0: all at once; n: in pieces of 1 to n bytes), then
// the connection's bytes. The same bytes are received twice, all at once and in those pieces, and
// must store the same files and give the same answer. What is stored is checked against the
// format read plainly from the bytes: a transfer is stored only after a first line
// "orvlive <id> <argument>\n" of those values, and one whose line is written as the live library
// writes it always is; the scene file holds the chunks' bytes in order up to the last chunk or
// the end of the bytes; the description says whole, and the answer is a receipt of the count,
// exactly when the last chunk (of length 0) arrived; nothing else is left in the folder.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/live/live_wire.h"
#include "platform/live/transfer_receiver.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPort = 5001;

struct Received {
  std::map<std::string, std::string> files;  // the folder's files by name, with their bytes
  std::string answer;
};

// The bytes received in pieces of at most largestPiece bytes (0: all at once), as the renderer
// receives them: until the receiver has nothing more to take.
Received receive(const std::string& bytes, uint8_t largestPiece, const fs::path& folder) {
  Received received;
  {
    vistrel_live::TransferReceiver receiver(folder.string(), kPort);
    uint32_t state = largestPiece;  // the piece sizes follow from the one byte
    for (size_t at = 0; at < bytes.size();) {
      size_t piece = bytes.size() - at;
      if (largestPiece != 0) {
        state = state * 1103515245u + 12345u;
        piece = std::min<size_t>(piece, 1 + (state >> 16) % largestPiece);
      }
      const bool more = receiver.take(bytes.data() + at, piece);
      at += piece;
      if (!more) break;
    }
    received.answer = receiver.finish();
  }
  std::error_code none;
  for (const auto& entry : fs::directory_iterator(folder, none)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received.files[entry.path().filename().string()] = text.str();
  }
  return received;
}

bool digits(const std::string& text, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The first line read plainly: "orvlive ", digits, a space, digits with a minus sign allowed,
// and the line feed within the line's 64 bytes. Its two numbers, and where the chunks begin.
struct FirstLine {
  bool wellFormed = false;
  long long id = 0, argument = 0;
  size_t end = 0;  // just after the line feed
};

FirstLine firstLine(const std::string& bytes) {
  FirstLine line;
  const std::string prefix = "orvlive ";
  const size_t feed = bytes.find('\n');
  if (feed == std::string::npos || feed >= vistrel_live::maxWireLine ||
      bytes.compare(0, prefix.size(), prefix) != 0) {
    return line;
  }
  const size_t space = bytes.find(' ', prefix.size());
  if (space == std::string::npos || space > feed) return line;
  const size_t sign = space + 1 < feed && bytes[space + 1] == '-' ? space + 2 : space + 1;
  if (!digits(bytes, prefix.size(), space) || !digits(bytes, sign, feed)) return line;
  errno = 0;
  line.id = std::strtoll(bytes.c_str() + prefix.size(), nullptr, 10);
  line.argument = std::strtoll(bytes.c_str() + space + 1, nullptr, 10);
  line.wellFormed = errno == 0;
  line.end = feed + 1;
  return line;
}

// The chunks from at: their bytes in order, and whether the last chunk came.
std::string chunkBytes(const std::string& bytes, size_t at, bool& ended) {
  std::string scene;
  ended = false;
  while (at + vistrel_live::chunkHeaderSize <= bytes.size()) {
    uint32_t length = 0;
    for (size_t i = 0; i < vistrel_live::chunkHeaderSize; ++i)
      length |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += vistrel_live::chunkHeaderSize;
    if (length == 0) {
      ended = true;
      break;
    }
    scene += bytes.substr(at, length);
    at += length;
  }
  return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TemporaryDirectory root("vistrel-fuzz-receive");
  FuzzInput input(data, size);
  const uint8_t largestPiece = input.byte();
  const std::string bytes = input.text(input.remaining());

  const fs::path whole = root.path() / "whole", pieces = root.path() / "pieces";
  const Received once = receive(bytes, 0, whole);
  const Received inPieces = receive(bytes, largestPiece, pieces);
  fs::remove_all(whole);
  fs::remove_all(pieces);
  check(once.files == inPieces.files, "the pieces stored another transfer");
  check(once.answer == inPieces.answer, "the pieces gave another answer");

  const FirstLine line = firstLine(bytes);
  const bool stored = !once.files.empty();
  if (line.wellFormed && line.id >= 0 && line.id <= UINT32_MAX && line.argument >= INT32_MIN &&
      line.argument <= INT32_MAX &&
      bytes.compare(0, line.end,
                    vistrel_live::transferHeader(static_cast<uint32_t>(line.id),
                                                 static_cast<int32_t>(line.argument))) == 0) {
    check(stored, "a transfer with the live library's first line was not stored");
  }
  if (!stored) {
    check(once.answer.empty(), "an answer without a stored transfer");
    return 0;
  }
  check(line.wellFormed, "a transfer stored after a first line out of the format");
  check(once.files.size() == 2 && once.files.count("transfer-0001.vrz") == 1 &&
            once.files.count("transfer-0001.txt") == 1,
        "other files than the transfer's scene and description");

  bool ended = false;
  const std::string scene = chunkBytes(bytes, line.end, ended);
  check(once.files.at("transfer-0001.vrz") == scene, "the stored scene is not the chunks' bytes");
  char description[160];
  std::snprintf(description, sizeof description,
                "port=%d\nid=%lld\nargument=%lld\nbytes=%zu\nended=%s\n", kPort, line.id,
                line.argument, scene.size(), ended ? "whole" : "cut off");
  check(once.files.at("transfer-0001.txt") == description, "the description is not the transfer's");
  check(once.answer == (ended ? vistrel_live::receiptLine(scene.size()) : ""),
        "the answer is not the receipt of a whole transfer");
  return 0;
}
