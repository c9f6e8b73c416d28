// The file operations of the live stand-ins that differ between POSIX and Windows, one primitive
// each: the user's temporary folder, a new folder, a file created only where none is, a file put
// in place of another in one step, and a file held open with the lock that shows a running
// renderer.
#ifndef VISTREL_LIVE_FILES_H
#define VISTREL_LIVE_FILES_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace vistrel_live {

// A folder of this user's in the temporary folder: "<name>-<user id>" in TMPDIR, else /tmp; on
// Windows "<name>" in the user's own temporary folder.
std::string userTemporaryFolder(const std::string& name);

// Makes the folder (only this user's, where the system has modes) unless it is there.
void makeFolder(const std::string& path);

// A new file for writing bytes, or null (errno EEXIST where a file of that name is).
FILE* createNewFile(const std::string& path);

// Puts the file from in place of to, over a file of that name, in one step.
bool replaceFile(const std::string& from, const std::string& to);

// A file held open with a lock that the system drops when the process ends in any way, killed
// ones too: flock here; on Windows LockFileEx of a byte far past the text, since a lock there
// bars reading what it covers. Files open so can be renamed and removed while they are open, on
// Windows too.
class LockedFile {
 public:
  enum class Lock { taken, heldElsewhere, failed };

  LockedFile() = default;
  ~LockedFile() { close(); }  // closing drops the lock
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Opens the file, with create an empty one where none is; false when it cannot.
  bool open(const std::string& path, bool create = false);
  void close();
  // Locks the open file, shared or exclusive; with wait until no other process holds a lock
  // that bars it, else at once.
  Lock lock(bool exclusive, bool wait);
  // Up to bytes of the file from where its reading stands, the start after open.
  std::string read(size_t bytes);

 private:
  int fd_ = -1;
};

}  // namespace vistrel_live

#endif
