// Replacing a file whole: the runtime's flush to the disk, removal and process id, and
// MoveFileExW as rename(2), which replaces its target in one step.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win32/impl/local_path.h"
#include "platform/win32/win32_files.h"

namespace {

// The folder that holds path, where a rename is recorded.
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

}  // namespace

extern "C" int _fileno(FILE* stream) { return fileno(stream); }

extern "C" int _commit(int fd) { return fsync(fd) == 0 ? 0 : -1; }

extern "C" int _wremove(const wchar_t* path) {
  std::string local;
  if (!path || !vistrel_win32::toLocalPath(path, local)) {
    errno = EINVAL;
    return -1;
  }
  return std::remove(local.c_str()) == 0 ? 0 : -1;
}

extern "C" int _getpid(void) { return static_cast<int>(getpid()); }

extern "C" BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags) {
  std::string from, to;
  if (!existing || !newName || (flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ||
      !vistrel_win32::toLocalPath(existing, from) || !vistrel_win32::toLocalPath(newName, to)) {
    return FALSE;
  }
  struct stat target;
  if (stat(to.c_str(), &target) == 0) {
    // Windows keeps a read-only file, and replaces nothing without the flag.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) || (target.st_mode & 0222) == 0) return FALSE;
  }
  if (rename(from.c_str(), to.c_str()) != 0) return FALSE;
  if ((flags & MOVEFILE_WRITE_THROUGH) && !syncFolder(folderOf(to))) return FALSE;
  return TRUE;
}
