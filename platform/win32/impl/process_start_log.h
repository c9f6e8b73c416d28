#pragma once
// For tests: the applications that CreateProcessW was asked to start, in order, with the process
// ids they got and, once a process has ended, how it ended, while a log exists (one at a time).

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

namespace vistrel_win32 {

struct ProcessStart {
  std::wstring application;       // as the caller gave it
  DWORD processId;                // 0 when the call failed
  std::optional<int> exitStatus;  // waitpid's status, once the process has ended
};

class ProcessStartLog {
 public:
  ProcessStartLog();   // from now on every CreateProcessW call is recorded here
  ~ProcessStartLog();  // and no longer
  ProcessStartLog(const ProcessStartLog&) = delete;
  ProcessStartLog& operator=(const ProcessStartLog&) = delete;

  std::vector<ProcessStart> starts() const;
};

}  // namespace vistrel_win32
