// The bounded wide-string copies of the runtime. Where the Windows runtime would call its
// invalid-parameter handler, the destination is emptied and the error returned.

#include <cerrno>
#include <cwchar>

#include "platform/win32/win32_crt.h"

extern "C" errno_t wcscpy_s(wchar_t* dest, rsize_t destSize, const wchar_t* src) {
  if (!dest || destSize == 0) return EINVAL;
  if (!src) {
    dest[0] = L'\0';
    return EINVAL;
  }
  const size_t length = wcsnlen(src, destSize);
  if (length == destSize) {
    dest[0] = L'\0';
    return ERANGE;
  }
  wmemmove(dest, src, length + 1);
  return 0;
}

extern "C" errno_t wcscat_s(wchar_t* dest, rsize_t destSize, const wchar_t* src) {
  if (!dest || destSize == 0) return EINVAL;
  if (!src) {
    dest[0] = L'\0';
    return EINVAL;
  }
  const size_t used = wcsnlen(dest, destSize);
  if (used == destSize) {  // the destination is not terminated within its size
    dest[0] = L'\0';
    return EINVAL;
  }
  const size_t room = destSize - used;
  const size_t length = wcsnlen(src, room);
  if (length == room) {
    dest[0] = L'\0';
    return ERANGE;
  }
  wmemmove(dest + used, src, length + 1);
  return 0;
}
