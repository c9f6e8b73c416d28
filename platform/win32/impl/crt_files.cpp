// _wfopen and _wfopen_s: the wide path and mode reach fopen as the local file system takes them.

#include <cerrno>
#include <string>

#include "platform/win32/impl/local_path.h"
#include "platform/win32/win32_crt.h"

namespace {

// The runtime's modes: r, w or a, then any of '+', 'b', 't' and 'x'. Text and binary mode are
// the same on this machine, so 't' is dropped.
bool toLocalMode(const wchar_t* mode, std::string& out) {
  if (mode[0] != L'r' && mode[0] != L'w' && mode[0] != L'a') return false;
  out.assign(1, static_cast<char>(mode[0]));
  for (const wchar_t* m = mode + 1; *m; ++m) {
    switch (*m) {
      case L'+':
      case L'b':
      case L'x':
        out.push_back(static_cast<char>(*m));
        break;
      case L't':
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" errno_t _wfopen_s(FILE** pFile, const wchar_t* filename, const wchar_t* mode) {
  if (!pFile) return EINVAL;
  *pFile = nullptr;
  if (!filename || !mode) return EINVAL;
  std::string path, localMode;
  if (!vistrel_win32::toLocalPath(filename, path) || !toLocalMode(mode, localMode)) return EINVAL;
  errno = 0;
  *pFile = std::fopen(path.c_str(), localMode.c_str());
  if (*pFile) return 0;
  return errno ? errno : EINVAL;
}

extern "C" FILE* _wfopen(const wchar_t* filename, const wchar_t* mode) {
  FILE* file = nullptr;
  const errno_t error = _wfopen_s(&file, filename, mode);
  if (error) errno = error;
  return file;
}
