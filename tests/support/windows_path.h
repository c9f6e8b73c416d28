// A path of this machine as the Windows names take it in the tests: wide, with backslashes.
#pragma once

#include <filesystem>
#include <string>

inline std::wstring windowsPath(const std::filesystem::path& path) {
  std::wstring wide = path.wstring();
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}
