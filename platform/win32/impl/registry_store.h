#pragma once
// Writing the registry file: the .reg text of a tree, and changes made under an exclusive lock
// that replace the whole file in one step, so that concurrent writers never lose each other's
// changes and a reader always sees a whole file, the old or the new one.

#include <functional>
#include <string>

#include "platform/win32/impl/registry_tree.h"

namespace vistrel_win32 {

// False for a key or value name or a text that the .reg format cannot hold (a line break, or a
// character beyond Unicode).
bool storableInRegistryText(const std::wstring& text);

// The .reg text of the tree: the header, then a section for each key that holds values or has no
// subkeys (the keys on its path exist with it), its values in name order. UTF-8, CR LF line ends.
std::string formatRegistryText(const RegistryTree& tree);

// Changes the registry of the file that VISTREL_REGISTRY names: under the exclusive lock of the
// file's companion "<file>.lock" it reads the file (a missing or empty one is an empty
// registry), runs change on its tree and, when change succeeds and says the tree changed, writes
// the new text to "<file>.new" and renames it over the file.
// Returns what change returns, or ERROR_ACCESS_DENIED without a file name, when the file cannot
// be read or written or when the new text would outgrow what a reader accepts, ERROR_BADDB when
// the file is not a registry file (it is left untouched).
LONG updateRegistry(const std::function<LONG(RegistryTree& tree, bool& changed)>& change);

}  // namespace vistrel_win32
