// Drives the text scene-file writer with a byte string read as a sequence of scene-interface
// calls.
//
// Input: one byte of writer flags (bit 0: binary arrays, bit 1: a null stream instead of
// /dev/null), then calls as fuzz/scene_calls.h reads them, connect, end_live and set_id made on
// the writer as they are read.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "fuzz/scene_calls.h"
#include "scene/orvScene_api_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t flags = in.byte();
  orvScene_api_file writer((flags & 2) ? nullptr : std::fopen("/dev/null", "wb"), (flags & 1) != 0);
  SceneCalls::LiveCalls asRead;
  SceneCalls calls(asRead);
  while (!in.empty() && calls.call(in, writer)) {
  }
  return 0;
}
