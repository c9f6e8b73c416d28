#pragma once
// Processes and waiting: CreateProcessW starts a real process, CloseHandle releases the handles
// it returns, Sleep blocks the calling thread.

#include "platform/win32/win32_types.h"

struct STARTUPINFOW {
  DWORD cb;  // the size of the record
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

#define INFINITE 0xFFFFFFFFu

extern "C" {
// Starts lpApplicationName (a backslash is a path separator) with the caller's environment and
// current folder; FALSE when it is missing or cannot be run. The stand-in takes no command line,
// environment block or folder of its own: with any of them given the call fails. Without
// bInheritHandles the new process gets no descriptor of the caller beyond the standard three.
// The process is reaped when it ends, whether or not anyone waits for it, so it never lingers
// as a zombie.
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
// Releases a handle that CreateProcessW returned; FALSE for any other value.
BOOL CloseHandle(HANDLE hObject);
// Sleeps for the given milliseconds (tests can put a virtual clock in its place:
// platform/win32/impl/virtual_clock.h).
void Sleep(DWORD dwMilliseconds);
}
