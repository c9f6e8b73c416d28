// orvScene_buffer: the record of a shader text buffer of the scene-file writer. Callers of
// orvScene_api treat it as an opaque handle; the writer makes, fills and frees it.
#ifndef ORVSCENE_BUFFER_H
#define ORVSCENE_BUFFER_H

#include <cstdint>

struct orvScene_buffer {
  char tag[8] = "ERROR";  // set at creation, read by nothing
  char* data = nullptr;   // the content, always followed by a NUL byte; null until the first append
  int32_t length = 0;     // bytes of content
  int32_t capacity = -1;  // -1 at creation, then what the growth rule gives
  int32_t binary = 0;     // 1 once raw bytes were appended: copied byte for byte, never re-indented
};

#endif
