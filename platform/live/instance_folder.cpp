#include "platform/live/instance_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vistrel_live {

namespace {

constexpr char entrySuffix[] = ".instance";
constexpr size_t maxEntryBytes = 256;

bool isEntryName(const char* name) {
  const size_t length = std::strlen(name), suffix = sizeof entrySuffix - 1;
  return length > suffix && std::strcmp(name + length - suffix, entrySuffix) == 0;
}

std::string entryText(const RendererInstance& instance) {
  return "version_major=" + std::to_string(instance.versionMajor) +
         "\nsyncora_port=" + std::to_string(instance.port) + "\n";
}

// The value of "key=" on a line of its own, a decimal number within [0, high].
bool entryNumber(const std::string& text, const char* key, int high, int& value) {
  const std::string start = std::string(key) + "=";
  size_t at = text.compare(0, start.size(), start) == 0 ? 0 : text.find("\n" + start);
  if (at == std::string::npos) return false;
  at += at == 0 ? start.size() : start.size() + 1;
  long number = 0;
  size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 10; ++at, ++digits) {
    number = number * 10 + (text[at] - '0');
  }
  if (digits == 0 || at >= text.size() || text[at] != '\n' || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

bool parseEntry(const std::string& text, RendererInstance& instance) {
  return entryNumber(text, "version_major", 1000000, instance.versionMajor) &&
         entryNumber(text, "syncora_port", 65535, instance.port);
}

// Whether a process holds the file's lock; -1 when that cannot be told.
int lockedByItsRenderer(int fd) {
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    return 0;
  }
  return errno == EWOULDBLOCK ? 1 : -1;
}

std::string readSome(int fd) {
  char buffer[maxEntryBytes];
  size_t used = 0;
  while (used < sizeof buffer) {
    const ssize_t n = read(fd, buffer + used, sizeof buffer - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<size_t>(n);
  }
  return std::string(buffer, used);
}

// Removes the files of renderers that are gone. Under the folder's own lock, which every rename
// into place takes as well, so that no file renamed in the meantime can be taken for a stale one.
void removeStaleEntries(const std::string& folder, DIR* dir) {
  while (const dirent* item = readdir(dir)) {
    if (!isEntryName(item->d_name)) continue;
    const std::string path = folder + "/" + item->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
  }
}

}  // namespace

std::string userTemporaryFolder(const std::string& name) {
  const char* temporary = std::getenv("TMPDIR");
  return std::string(temporary && *temporary ? temporary : "/tmp") + "/" + name + "-" +
         std::to_string(getuid());
}

std::string instanceFolder() {
  const char* folder = std::getenv("VISTREL_INSTANCE_DIR");
  return folder && *folder ? folder : userTemporaryFolder("vistrel-instances");
}

std::vector<RendererInstance> runningInstances(const std::string& folder) {
  std::vector<RendererInstance> instances;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return instances;
  while (const dirent* item = readdir(dir)) {
    if (!isEntryName(item->d_name)) continue;
    const int fd = open((folder + "/" + item->d_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    RendererInstance instance;
    if (lockedByItsRenderer(fd) == 1 && parseEntry(readSome(fd), instance)) {
      instances.push_back(instance);
    }
    close(fd);
  }
  closedir(dir);
  std::sort(instances.begin(), instances.end(),
            [](const RendererInstance& a, const RendererInstance& b) { return a.port < b.port; });
  return instances;
}

InstanceEntry::~InstanceEntry() {
  if (fd_ < 0) return;
  unlink(path_.c_str());  // while the lock is held, no other process removes or replaces it
  close(fd_);
}

bool InstanceEntry::publish(const std::string& folder, const RendererInstance& instance) {
  if (fd_ >= 0) return false;
  mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/" + std::to_string(instance.port) + entrySuffix;
  const std::string partial = path + "-" + std::to_string(getpid());
  const int fd = open(partial.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string text = entryText(instance);
  bool ready = flock(fd, LOCK_EX | LOCK_NB) == 0 &&
               write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());

  const int folderLock = open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  DIR* dir = opendir(folder.c_str());
  ready = ready && folderLock >= 0 && dir && flock(folderLock, LOCK_EX) == 0;
  if (ready) {
    removeStaleEntries(folder, dir);
    ready = rename(partial.c_str(), path.c_str()) == 0;
  }
  if (dir) closedir(dir);
  if (folderLock >= 0) close(folderLock);
  if (!ready) {
    unlink(partial.c_str());
    close(fd);
    return false;
  }
  path_ = path;
  fd_ = fd;
  return true;
}

}  // namespace vistrel_live
