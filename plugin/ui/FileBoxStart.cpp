/*
 * Splits a remembered path into bounded, terminated buffers for a file box.
 */
#include "plugin/ui/FileBoxStart.h"

#include <string_view>

#include "plugin/ui/BoundedCopy.h"

FileBoxStart fileBoxStart(const std::wstring& path) {
  std::wstring_view folder = path;
  std::wstring_view name;
  const size_t backslash = folder.rfind(L'\\');
  if (backslash != std::wstring_view::npos) {
    // Taken before folder is shortened: C:\a.fra gives name a.fra and folder C: without its
    // backslash.
    name = folder.substr(backslash + 1);
    folder = folder.substr(0, backslash);
  }
  FileBoxStart start;
  copyBounded(folder, start.folder, PROTK_PATH_SIZE);
  copyBounded(name, start.name, PROTK_FILE_NAME_SIZE);
  return start;
}
