// Test hooks of two Windows names in both builds: a virtual clock in place of Sleep, and a log of
// the processes that CreateProcessW starts and of how they ended. Here they are the stand-in's own
// (platform/win32/impl). On Windows the same classes replace this program's imports of the two
// functions (the slots of its import address table) while they exist: the code linked into the
// program, the plug-in's among it, calls them, and the DLLs that it loads keep their own imports.
// The real CreateProcessW still starts the process. The C++ runtime's sleeps end in the same
// import there, so a test that waits while a clock exists waits with SleepEx (live_test::waitFor).
// One clock and one log at a time.
#pragma once

#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#else
#include "platform/win32/impl/process_start_log.h"
#include "platform/win32/impl/virtual_clock.h"
#endif

namespace call_hooks {

#ifdef _WIN32

struct ProcessStart {
  std::wstring application;       // as the caller gave it
  DWORD processId;                // 0 when the call failed
  std::optional<int> exitStatus;  // its exit code, once the process has ended
};

namespace detail {

// Kernel32's own function of that name, whatever this program's imports point at.
inline void* kernel32Function(const char* function) {
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), function));
}

// Every slot through which this program calls function of kernel32.dll.
inline std::vector<void**> importSlots(const char* function) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<void**> slots;
  auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
  for (; imports.VirtualAddress && library->Name; ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "kernel32.dll") != 0)
      continue;
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; name->u1.AddressOfData; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        slots.push_back(reinterpret_cast<void**>(&slot->u1.Function));
    }
  }
  return slots;
}

// The function's slots point at replacement while the object exists.
class ImportReplacement {
 public:
  ImportReplacement(const char* function, void* replacement)
      : slots_(importSlots(function)), original_(kernel32Function(function)) {
    if (slots_.empty()) ADD_FAILURE() << "this program calls no " << function << " of kernel32";
    for (void** slot : slots_) write(slot, replacement);
  }
  ~ImportReplacement() {
    for (void** slot : slots_) write(slot, original_);
  }
  ImportReplacement(const ImportReplacement&) = delete;
  ImportReplacement& operator=(const ImportReplacement&) = delete;

 private:
  static void write(void** slot, void* value) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
  }

  std::vector<void**> slots_;
  void* original_;
};

}  // namespace detail

// Kernel32's own CreateProcessW, for the processes of a test's fixture, which no log holds.
inline decltype(&CreateProcessW) unloggedCreateProcess() {
  return reinterpret_cast<decltype(&CreateProcessW)>(detail::kernel32Function("CreateProcessW"));
}

namespace detail {

inline std::mutex mutex;
inline std::vector<DWORD>* sleeps = nullptr;
// A start with a handle of its process of the log's own (null when the call failed), which tells
// how the process ended.
struct LoggedStart {
  ProcessStart start;
  HANDLE process;
};
inline std::vector<LoggedStart>* starts = nullptr;

inline void WINAPI virtualSleep(DWORD milliseconds) {
  std::lock_guard<std::mutex> lock(mutex);
  if (sleeps) sleeps->push_back(milliseconds);
}

inline BOOL WINAPI loggedCreateProcess(LPCWSTR application, LPWSTR commandLine,
                                       LPSECURITY_ATTRIBUTES processAttributes,
                                       LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                                       DWORD flags, LPVOID environment, LPCWSTR folder,
                                       LPSTARTUPINFOW startup, LPPROCESS_INFORMATION information) {
  const BOOL started =
      unloggedCreateProcess()(application, commandLine, processAttributes, threadAttributes,
                              inheritHandles, flags, environment, folder, startup, information);
  std::lock_guard<std::mutex> lock(mutex);
  if (!starts) return started;
  HANDLE process = nullptr;
  if (started) {
    DuplicateHandle(GetCurrentProcess(), information->hProcess, GetCurrentProcess(), &process,
                    SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0);
  }
  starts->push_back(
      {{application ? application : L"", started ? information->dwProcessId : 0, {}}, process});
  return started;
}

}  // namespace detail

class VirtualClock {
 public:
  VirtualClock() : replacement_("Sleep", reinterpret_cast<void*>(&detail::virtualSleep)) {
    std::lock_guard<std::mutex> lock(detail::mutex);
    detail::sleeps = &sleeps_;
  }
  ~VirtualClock() {
    std::lock_guard<std::mutex> lock(detail::mutex);
    detail::sleeps = nullptr;
  }
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  std::vector<DWORD> sleeps() const {
    std::lock_guard<std::mutex> lock(detail::mutex);
    return sleeps_;
  }

 private:
  std::vector<DWORD> sleeps_;
  detail::ImportReplacement replacement_;
};

class ProcessStartLog {
 public:
  ProcessStartLog()
      : replacement_("CreateProcessW", reinterpret_cast<void*>(&detail::loggedCreateProcess)) {
    std::lock_guard<std::mutex> lock(detail::mutex);
    detail::starts = &starts_;
  }
  ~ProcessStartLog() {
    std::lock_guard<std::mutex> lock(detail::mutex);
    detail::starts = nullptr;
    for (const detail::LoggedStart& logged : starts_) {
      if (logged.process) CloseHandle(logged.process);
    }
  }
  ProcessStartLog(const ProcessStartLog&) = delete;
  ProcessStartLog& operator=(const ProcessStartLog&) = delete;

  std::vector<ProcessStart> starts() const {
    std::lock_guard<std::mutex> lock(detail::mutex);
    std::vector<ProcessStart> starts;
    for (const detail::LoggedStart& logged : starts_) {
      starts.push_back(logged.start);
      DWORD code = 0;
      if (logged.process && WaitForSingleObject(logged.process, 0) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(logged.process, &code)) {
        starts.back().exitStatus = static_cast<int>(code);
      }
    }
    return starts;
  }

 private:
  std::vector<detail::LoggedStart> starts_;
  detail::ImportReplacement replacement_;
};

#else

using vistrel_win32::ProcessStart;
using vistrel_win32::ProcessStartLog;
using vistrel_win32::VirtualClock;

#endif

}  // namespace call_hooks
