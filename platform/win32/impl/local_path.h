#pragma once
// A Windows-style wide path as the local file system takes it.

#include <string>

namespace vistrel_win32 {

// Backslashes become '/', the text becomes UTF-8. False when the path cannot be encoded.
bool toLocalPath(const wchar_t* path, std::string& out);

}  // namespace vistrel_win32
