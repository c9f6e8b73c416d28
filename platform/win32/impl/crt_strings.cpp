// The bounded wide-string copies of the runtime. Where the Windows runtime would call its
// invalid-parameter handler, the destination is emptied and the error returned.

#include <cerrno>
#include <cwchar>

#include "platform/win32/win32_crt.h"

namespace {

// Copies src with its terminator to dest from the used characters on, within destSize; used is
// destSize for a destination that is not terminated within its size.
errno_t copyAfter(wchar_t* dest, rsize_t destSize, size_t used, const wchar_t* src) {
  errno_t error = EINVAL;
  if (src && used < destSize) {
    const size_t room = destSize - used;
    const size_t length = wcsnlen(src, room);
    if (length < room) {
      wmemmove(dest + used, src, length + 1);
      return 0;
    }
    error = ERANGE;
  }
  dest[0] = L'\0';
  return error;
}

}  // namespace

extern "C" errno_t wcscpy_s(wchar_t* dest, rsize_t destSize, const wchar_t* src) {
  if (!dest || destSize == 0) return EINVAL;
  return copyAfter(dest, destSize, 0, src);
}

extern "C" errno_t wcscat_s(wchar_t* dest, rsize_t destSize, const wchar_t* src) {
  if (!dest || destSize == 0) return EINVAL;
  return copyAfter(dest, destSize, wcsnlen(dest, destSize), src);
}
