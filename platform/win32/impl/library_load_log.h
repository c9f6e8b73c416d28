#pragma once
// For tests: the file names that LoadLibraryW was asked for, in order, while a log exists (one
// at a time).

#include <string>
#include <vector>

namespace vistrel_win32 {

class LibraryLoadLog {
 public:
  LibraryLoadLog();   // from now on every LoadLibraryW call is recorded here
  ~LibraryLoadLog();  // and no longer
  LibraryLoadLog(const LibraryLoadLog&) = delete;
  LibraryLoadLog& operator=(const LibraryLoadLog&) = delete;

  // The names as the callers gave them, whether the library loaded or not.
  std::vector<std::wstring> names() const;
};

}  // namespace vistrel_win32
