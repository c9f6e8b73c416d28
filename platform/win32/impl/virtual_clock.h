#pragma once
// For tests: a clock that takes the place of Sleep, recording the time asked for and returning
// at once, so that a poll of twenty seconds runs in no time and its sleeps can be checked. One
// clock at a time.

#include <vector>

#include "platform/win32/win32_types.h"

namespace vistrel_win32 {

class VirtualClock {
 public:
  VirtualClock();   // from now on Sleep records its milliseconds and returns at once
  ~VirtualClock();  // Sleep really sleeps again
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  // The milliseconds of every Sleep since this clock was installed, in order.
  std::vector<DWORD> sleeps() const;
};

}  // namespace vistrel_win32
