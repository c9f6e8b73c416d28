// Feeds arbitrary text to the frame-file reader, through an in-memory stream, into a fresh
// PluginState built in an empty scratch working directory (so no settings file is read).
// Whatever the text, the reader leaves no still track: none of a single placement, none whose
// placements all equal the first.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/MechanismAnimation.h"
#include "tests/support/temporary_directory.h"

namespace {

bool sameElement(double a, double b) { return a == b; }  // a NaN equals nothing

bool isStill(const std::vector<Transform>& track) {
  for (const Transform& placement : track)
    for (size_t i = 0; i < placement.size(); ++i)
      if (!sameElement(placement[i], track.front()[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TemporaryDirectory dir("vistrel-fuzz");
  const WorkingDirectory entered(dir.path());

  std::vector<uint8_t> text(data, data + size);
  text.reserve(1);  // fmemopen needs a buffer, also for the empty text
  FILE* stream = fmemopen(text.data(), text.size(), "r");
  check(stream != nullptr, "no stream over the text");
  PluginState state;
  readFraAnimation(state, stream);
  std::fclose(stream);

  for (const auto& entry : state.animationTracks)
    check(!isStill(entry.second), "a still track was kept");
  return 0;
}
