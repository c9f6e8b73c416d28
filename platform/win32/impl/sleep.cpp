// Sleep, and the virtual clock that tests put in its place.

#include <time.h>

#include <cerrno>
#include <vector>

#include "platform/win32/impl/hook_record.h"
#include "platform/win32/impl/virtual_clock.h"
#include "platform/win32/win32_process.h"

namespace {

vistrel_win32::HookRecord<DWORD> virtualSleeps;  // kept while a virtual clock is installed

}  // namespace

namespace vistrel_win32 {

VirtualClock::VirtualClock() { virtualSleeps.start(); }

VirtualClock::~VirtualClock() { virtualSleeps.stop(); }

std::vector<DWORD> VirtualClock::sleeps() const { return virtualSleeps.entries(); }

}  // namespace vistrel_win32

extern "C" void Sleep(DWORD dwMilliseconds) {
  if (virtualSleeps.add(dwMilliseconds)) return;
  timespec rest{static_cast<time_t>(dwMilliseconds / 1000),
                static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  // A signal may wake the thread early; the rest of the time is slept all the same.
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}
