#pragma once
// Where a file box starts, taken from the path the user chose last time.

#include <string>

#include "platform/toolkit/toolkit.h"

struct FileBoxStart {
  ProPath folder;
  wchar_t name[PROTK_FILE_NAME_SIZE];
};

// The text after the last backslash of path is the name and the text before it the folder; a
// path without a backslash is all folder. A part too long for its buffer starts the box with as
// much of it as fits.
FileBoxStart fileBoxStart(const std::wstring& path);
