/*
 * Wraps the file calls of Windows and POSIX behind the same functions, with the system chosen when
 * the code is compiled. A LockedFile goes from open to lock or read and then to close, and its
 * descriptor is the only state it keeps; close and read serve both systems. Failures come back as
 * false, null or a Lock value, except from makeFolder, which reports nothing.
 */
#include "platform/live/live_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vistrel_live {

namespace {

#ifdef _WIN32
// The byte that a renderer's lock covers: far past any text, so that reading stays free.
constexpr DWORD kLockedByteHigh = 0x40000000;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }
#endif

}  // namespace

#ifdef _WIN32
std::string userTemporaryFolder(const std::string& name) {
  // GetTempPathA returns the length needed when the buffer is too small, so a length of sizeof
  // folder or more means no usable path. The path it writes ends in a backslash, so name follows
  // without a separator.
  char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  return (length > 0 && length < sizeof folder ? std::string(folder, length) : std::string(".\\")) +
         name;
}

// The result is dropped because a folder that is already there is no failure; one that could not
// be made shows when a file in it is opened.
void makeFolder(const std::string& path) { _mkdir(path.c_str()); }

FILE* createNewFile(const std::string& path) {
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}

// Without the flag that allows copying, a move to another volume fails, so both paths must be on
// one volume.
bool replaceFile(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool LockedFile::open(const std::string& path, bool create) {
  if (fd_ >= 0) return false;
  const HANDLE file = CreateFileA(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // On success the descriptor owns the handle and closing it closes both; on failure the handle is
  // still ours to close.
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd_ < 0) CloseHandle(file);
  return fd_ >= 0;
}

LockedFile::Lock LockedFile::lock(bool exclusive, bool wait) {
  OVERLAPPED at = {};
  at.OffsetHigh = kLockedByteHigh;
  const DWORD flags =
      (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(handleOf(fd_), flags, 0, 1, 0, &at)) return Lock::taken;
  // Only a lock violation means that someone else holds the lock; other errors must not pass for a
  // running renderer.
  return GetLastError() == ERROR_LOCK_VIOLATION ? Lock::heldElsewhere : Lock::failed;
}
#else
std::string userTemporaryFolder(const std::string& name) {
  const char* temporary = std::getenv("TMPDIR");
  return std::string(temporary && *temporary ? temporary : "/tmp") + "/" + name + "-" +
         std::to_string(getuid());
}

void makeFolder(const std::string& path) { mkdir(path.c_str(), 0700); }

// The x makes fopen fail when the file exists, in the same step that would create it, so two
// processes cannot both get the file.
FILE* createNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

bool replaceFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool LockedFile::open(const std::string& path, bool create) {
  // One object holds one file: a second open is refused and leaves the held file and its lock as
  // they are.
  if (fd_ >= 0) return false;
  // An flock lock belongs to the open file, so a child process that inherited the descriptor would
  // keep it locked after this process ends; O_CLOEXEC prevents that for programs started by exec.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  return fd_ >= 0;
}

LockedFile::Lock LockedFile::lock(bool exclusive, bool wait) {
  const int operation = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
  for (;;) {
    if (flock(fd_, operation) == 0) return Lock::taken;
    // A signal can interrupt a waiting flock, which is then tried again. EWOULDBLOCK comes only
    // with LOCK_NB, that is, when wait is false.
    if (errno != EINTR) return errno == EWOULDBLOCK ? Lock::heldElsewhere : Lock::failed;
  }
}
#endif

void LockedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Lets close run again, as the destructor does, without closing a number that may by then belong
  // to another file.
  fd_ = -1;
}

std::string LockedFile::read(size_t bytes) {
  std::string text(bytes, '\0');
  size_t used = 0;
  // A single read may bring fewer bytes than asked for, so it goes on until bytes are there, the
  // file ends or an error comes. What was read by then is returned, and a closed file gives an
  // empty text.
  while (fd_ >= 0 && used < bytes) {
    const auto n = ::read(fd_, &text[used], static_cast<unsigned>(bytes - used));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  text.resize(used);
  return text;
}

}  // namespace vistrel_live
