// Where the Windows build's outcome of a case differs from the stand-in's, one expectation per
// difference with its reason; docs/win32.md lists them. The Windows build runs its tests under
// Wine, and some differences are Wine's own: there the expectation is Wine's where it runs, and
// what Windows documents elsewhere.
#pragma once

#include <cerrno>
#include <string>

#include "platform/win32/win32.h"

namespace known {

#ifdef _WIN32
inline bool underWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#else
inline bool underWine() { return false; }
#endif

constexpr bool kWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif

// Inherent: wchar_t is UTF-32 here and UTF-16 on Windows, so a character above U+FFFF is one wide
// character here and a surrogate pair there, each half of which the code page lacks.
inline std::string defaultsForOneCharacterAboveFFFF() {
  return std::string(sizeof(wchar_t) == 2 ? 2 : 1, '?');
}

// Best fit: the stand-in's comes from Unicode's decompositions and names (scripts/codepage-tables)
// and agrees with Windows' on the letters of Latin Extended-A but one. Windows' own table has
// more, among them Latin Extended-B, Greek, symbols and box drawing, which the stand-in writes as
// the default character; these are some of them.
struct BestFitDifference {
  wchar_t character;
  char standIn;
  char windows;
};
constexpr BestFitDifference kBestFitDifferences[] = {
    {0x0110, 'D', '\xd0'},  // Đ: Unicode's D with stroke, Windows' look-alike Ð
    {0x0303, '\x98', '~'},  // the combining tilde: Unicode's spacing ˜, Windows' ASCII tilde
    {0x01CE, '?', 'a'},     // ǎ
    {0x03A9, '?', 'O'},     // Ω
    {0x03B1, '?', 'a'},     // α
    {0x2212, '?', '-'},     // the minus sign
    {0x221E, '?', '8'},     // ∞
    {0x2500, '?', '-'},     // a box-drawing line
};

// The best fit of one of these characters, as the build's code page writes it ('\0' for another).
inline char bestFitOf(wchar_t character) {
  for (const BestFitDifference& d : kBestFitDifferences) {
    if (d.character == character) return kWindows ? d.windows : d.standIn;
  }
  return '\0';
}

// The stand-in implements the ANSI code page only, the one the plug-in converts with; Windows
// converts CP_UTF8 as well ("a" and its terminator are two bytes).
inline int utf8Result() { return kWindows ? 2 : 0; }

// Windows refuses both view flags at once; Wine opens the 64-bit view.
inline LONG bothViewsStatus() { return underWine() ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER; }

// The Windows runtime refuses an append onto a destination not terminated within its size with
// EINVAL, as the stand-in does; Wine's msvcrt takes it as too small, ERANGE.
inline errno_t unterminatedAppendResult() { return underWine() ? ERANGE : EINVAL; }

// The stand-in refuses a mode letter it does not know, as the runtime of current compilers does
// (UCRT); msvcrt, the system runtime that mingw-w64 links, ends the mode at it.
inline errno_t unknownModeLetterResult() { return kWindows ? ENOENT : EINVAL; }

// "x" in a mode (create only where no file is), as the runtime of current compilers has it; msvcrt
// ignores the letter and empties the file that is there.
inline bool exclusiveCreateHonoured() { return !kWindows; }

// A lone surrogate has no UTF-8 form, which the stand-in's paths are: it refuses the name. On
// Windows a file name is any sequence of UTF-16 units and the file is made; under Wine, whose
// names reach a POSIX file system too, the open fails as a missing file.
inline bool loneSurrogateNameOpens() { return kWindows && !underWine(); }
inline int loneSurrogateNameError() { return underWine() ? ENOENT : EINVAL; }

// The stand-in moves a file with the two flags that the plug-in gives and refuses any other;
// Windows moves with MOVEFILE_COPY_ALLOWED as well.
inline bool copyAllowedMoves() { return kWindows; }

// The stand-in's registry file holds texts of one line and DWORDs only: it refuses any other
// value, and a key or value name with a line break, which Windows stores.
inline LONG unstorableValueStatus() { return kWindows ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER; }

// A value set from no data: the stand-in takes it for a bad parameter, Windows for data it cannot
// read.
inline LONG setWithoutDataStatus() {
  return kWindows ? 998L : ERROR_INVALID_PARAMETER;
}  // ERROR_NOACCESS

// The stand-in starts a process only with its application's path as its one argument, in the
// caller's folder; Windows takes a command line and a folder of the caller's own as well.
inline bool ownCommandLineOrFolderStarts() { return kWindows; }

// With inherited handles the new process has the caller's descriptors here. On Windows it has
// the handles, but its C runtime knows of no descriptor for them: CreateProcessW passes no table
// of the caller's descriptors, as the runtime's own spawn functions do.
inline bool inheritedDescriptorSeen() { return !kWindows; }

// Windows refuses to replace a read-only file, as the stand-in does; Wine replaces it.
inline bool readOnlyTargetReplaced() { return underWine(); }

// The runtime sets EBADF for a descriptor that is not open; Wine's msvcrt fails the call without
// setting errno.
inline int badDescriptorCommitError() { return underWine() ? 0 : EBADF; }

}  // namespace known
