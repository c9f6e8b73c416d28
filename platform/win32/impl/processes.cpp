// CreateProcessW and CloseHandle: a real process, started with posix_spawn, which reports a
// missing or unrunnable executable as a failure of the call itself, as Windows does.
//
// Windows keeps no trace of a process that has ended once its handles are closed. Here a parent
// must collect every child that ends, so each new process gets a thread of its own that waits
// for it: whether or not the caller ever looks at the process, none is left behind as a zombie.
// The status it collects goes to the start log, where a test can judge how the process ended.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/win32/impl/hook_record.h"
#include "platform/win32/impl/local_path.h"
#include "platform/win32/impl/process_start_log.h"
#include "platform/win32/win32_process.h"

extern char** environ;

namespace {

// A process or thread handle: an object of its own, valid until CloseHandle.
struct ProcessObject {};

std::mutex handlesMutex;
std::set<HANDLE> openHandles;

HANDLE newHandle() {
  HANDLE handle = new ProcessObject;
  std::lock_guard<std::mutex> lock(handlesMutex);
  openHandles.insert(handle);
  return handle;
}

vistrel_win32::HookRecord<vistrel_win32::ProcessStart> startLog;

void record(LPCWSTR application, DWORD processId) {
  startLog.add({application ? application : L"", processId, std::nullopt});
}

void recordEnd(pid_t pid, int status) {
  startLog.update([pid, status](std::vector<vistrel_win32::ProcessStart>& starts) {
    for (vistrel_win32::ProcessStart& start : starts) {
      if (start.processId == static_cast<DWORD>(pid) && !start.exitStatus) {
        start.exitStatus = status;
      }
    }
  });
}

void reapWhenItEnds(pid_t pid) {
  try {
    std::thread([pid] {
      int status;
      int waited;
      while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      if (waited == pid) recordEnd(pid, status);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the process is collected by whoever inherits it when this one ends.
  }
}

// The new process starts with every signal at its default action and none blocked, whatever
// the caller had set for itself.
int spawn(const std::string& path, bool inheritHandles, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// Starts the process and records the start before anything can record its end; its id, or 0
// when it could not be started.
DWORD startProcess(LPCWSTR application, BOOL inheritHandles) {
  std::string path;
  pid_t pid = 0;
  if (!*application || !vistrel_win32::toLocalPath(application, path) ||
      spawn(path, inheritHandles != FALSE, pid) != 0) {
    pid = 0;
  }
  record(application, static_cast<DWORD>(pid));
  if (pid != 0) reapWhenItEnds(pid);
  return static_cast<DWORD>(pid);
}

}  // namespace

namespace vistrel_win32 {

ProcessStartLog::ProcessStartLog() { startLog.start(); }

ProcessStartLog::~ProcessStartLog() { startLog.stop(); }

std::vector<ProcessStart> ProcessStartLog::starts() const { return startLog.entries(); }

}  // namespace vistrel_win32

extern "C" BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                               LPSECURITY_ATTRIBUTES /*lpProcessAttributes*/,
                               LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, BOOL bInheritHandles,
                               DWORD /*dwCreationFlags*/, LPVOID lpEnvironment,
                               LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                               LPPROCESS_INFORMATION lpProcessInformation) {
  const bool accepted = lpApplicationName && !lpCommandLine && !lpEnvironment &&
                        !lpCurrentDirectory && lpStartupInfo && lpProcessInformation;
  DWORD pid = 0;
  if (accepted) {
    pid = startProcess(lpApplicationName, bInheritHandles);
  } else {
    record(lpApplicationName, 0);
  }
  if (pid == 0) return FALSE;

  lpProcessInformation->hProcess = newHandle();
  lpProcessInformation->hThread = newHandle();
  lpProcessInformation->dwProcessId = pid;
  lpProcessInformation->dwThreadId = pid;
  return TRUE;
}

extern "C" BOOL CloseHandle(HANDLE hObject) {
  {
    std::lock_guard<std::mutex> lock(handlesMutex);
    if (openHandles.erase(hObject) == 0) return FALSE;
  }
  delete static_cast<ProcessObject*>(hObject);
  return TRUE;
}
