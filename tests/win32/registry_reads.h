// Registry reads as the plug-in makes them: a key opened, one value read into a buffer, the key
// closed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/win32.h"

namespace registry_reads {

struct Query {
  bool opened = false;
  LONG status = -1;
  DWORD type = 0;
  DWORD size = 0;
  std::wstring text;
  DWORD number = 0;
};

// Opens the key, reads one value into a buffer of the given byte size, closes the key.
inline Query query(HKEY root, const wchar_t* key, REGSAM access, const wchar_t* name,
                   DWORD bufferSize = 512) {
  Query q;
  HKEY opened = nullptr;
  q.status = RegOpenKeyExW(root, key, 0, access, &opened);
  if (q.status != ERROR_SUCCESS) return q;
  q.opened = true;
  BYTE buffer[1024] = {};
  q.size = bufferSize;
  q.status = RegQueryValueExW(opened, name, nullptr, &q.type, buffer, &q.size);
  EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  if (q.status == ERROR_SUCCESS && q.type == REG_SZ) {
    q.text = reinterpret_cast<const wchar_t*>(buffer);
  } else if (q.status == ERROR_SUCCESS) {
    std::memcpy(&q.number, buffer, sizeof q.number);
  }
  return q;
}

}  // namespace registry_reads
