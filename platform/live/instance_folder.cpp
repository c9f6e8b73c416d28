#include "platform/live/instance_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// Opens the file of every entry in the folder and hands it to visit with its path; false when the
// folder cannot be read.
template <typename Visit>
bool visitEntries(const std::string& folder, Visit visit) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* item = readdir(dir)) {
    if (!isEntryName(item->d_name)) continue;
    const std::string path = folder + "/" + item->d_name;
    LockedFile entry;
    if (entry.open(path)) visit(path, entry);
  }
  closedir(dir);
  return true;
}

// Removes the files of renderers that are gone. Under the folder's own lock, which every rename
// into place takes as well, so that no file renamed in the meantime can be taken for a stale one.
bool removeStaleEntries(const std::string& folder) {
  return visitEntries(folder, [](const std::string& path, LockedFile& entry) {
    if (entry.lock(true, false) == LockedFile::Lock::taken) std::remove(path.c_str());
  });
}

// The folder's lock, shared, while the folder is read: entries are removed for renderers that are
// gone, and renamed into place, only under the lock held exclusively, and a removal holds the
// entry's own lock for a moment, as a running renderer holds it. A starting renderer holds the
// lock for no longer than that; one that was stopped meanwhile is waited for a second at most,
// then the folder is read as it is.
void lockFolderShared(const std::string& folder, LockedFile& folderLock) {
  if (!folderLock.open(folder + "/.lock")) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (folderLock.lock(false, false) == LockedFile::Lock::heldElsewhere &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool writeFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

std::string instanceFolder() {
  const char* folder = std::getenv("VISTREL_INSTANCE_DIR");
  return folder && *folder ? folder : userTemporaryFolder("vistrel-instances");
}

std::vector<RendererInstance> runningInstances(const std::string& folder) {
  std::vector<RendererInstance> instances;
  LockedFile folderLock;
  lockFolderShared(folder, folderLock);
  visitEntries(folder, [&instances](const std::string&, LockedFile& entry) {
    RendererInstance instance;
    if (entry.lock(false, false) == LockedFile::Lock::heldElsewhere &&
        parseEntry(entry.read(maxEntryBytes), instance)) {
      instances.push_back(instance);
    }
  });
  std::sort(instances.begin(), instances.end(),
            [](const RendererInstance& a, const RendererInstance& b) { return a.port < b.port; });
  return instances;
}

InstanceEntry::~InstanceEntry() {
  // While the lock is held, no other process removes or replaces the file.
  if (!path_.empty()) std::remove(path_.c_str());
}

bool InstanceEntry::publish(const std::string& folder, const RendererInstance& instance) {
  if (!path_.empty()) return false;
  makeFolder(folder);
  const std::string path = folder + "/" + std::to_string(instance.port) + entrySuffix;
  const std::string partial = path + "-" + std::to_string(getpid());
  bool ready = writeFile(partial, entryText(instance)) && file_.open(partial) &&
               file_.lock(true, false) == LockedFile::Lock::taken;

  LockedFile folderLock;
  ready = ready && folderLock.open(folder + "/.lock", true) &&
          folderLock.lock(true, true) == LockedFile::Lock::taken && removeStaleEntries(folder) &&
          replaceFile(partial, path);
  if (!ready) {
    file_.close();
    std::remove(partial.c_str());
    return false;
  }
  path_ = path;
  return true;
}

}  // namespace vistrel_live
