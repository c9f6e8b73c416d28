// The writer closes the stream it owns once, when it is deleted through the interface: seen on a
// stream that counts its closes, which only the GNU C library can make (fopencookie).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scene/orvScene_api_file.h"

namespace {

struct CloseCounter {
  int closes = 0;
  std::string written;
};

FILE* countingStream(CloseCounter* counter) {
  cookie_io_functions_t io = {};
  io.write = [](void* c, const char* buf, size_t size) -> ssize_t {
    static_cast<CloseCounter*>(c)->written.append(buf, size);
    return static_cast<ssize_t>(size);
  };
  io.close = [](void* c) -> int {
    ++static_cast<CloseCounter*>(c)->closes;
    return 0;
  };
  return fopencookie(counter, "wb", io);
}

TEST(Destruction, DeleteThroughTheInterfaceClosesTheStreamOnce) {
  CloseCounter counter;
  orvScene_api* api = new orvScene_api_file(countingStream(&counter), true);
  api->print_text("//---id:1---\n");
  const unsigned char raw[] = {1, 2};
  api->write_icon(raw, 2);
  EXPECT_EQ(counter.closes, 0);
  delete api;
  EXPECT_EQ(counter.closes, 1);
  EXPECT_EQ(counter.written, "//---id:1---\nicon bX0102\n");
}

}  // namespace
