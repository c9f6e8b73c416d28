// Sleep, and the virtual clock that tests put in its place.

#include <time.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/win32/impl/virtual_clock.h"
#include "platform/win32/win32_process.h"

namespace {

std::mutex clockMutex;
std::vector<DWORD>* virtualSleeps = nullptr;  // set while a virtual clock is installed

}  // namespace

namespace vistrel_win32 {

VirtualClock::VirtualClock() {
  std::lock_guard<std::mutex> lock(clockMutex);
  virtualSleeps = new std::vector<DWORD>();
}

VirtualClock::~VirtualClock() {
  std::lock_guard<std::mutex> lock(clockMutex);
  delete virtualSleeps;
  virtualSleeps = nullptr;
}

std::vector<DWORD> VirtualClock::sleeps() const {
  std::lock_guard<std::mutex> lock(clockMutex);
  return virtualSleeps ? *virtualSleeps : std::vector<DWORD>();
}

}  // namespace vistrel_win32

extern "C" void Sleep(DWORD dwMilliseconds) {
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    if (virtualSleeps) {
      virtualSleeps->push_back(dwMilliseconds);
      return;
    }
  }
  timespec rest{static_cast<time_t>(dwMilliseconds / 1000),
                static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  // A signal may wake the thread early; the rest of the time is slept all the same.
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}
