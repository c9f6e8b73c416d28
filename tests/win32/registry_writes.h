// Registry writes as the renderer makes them: a key created for writing, a DWORD, a text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"

namespace registry_writes {

inline HKEY create(HKEY root, const wchar_t* path, REGSAM access = KEY_WRITE,
                   DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, disposition),
            ERROR_SUCCESS);
  return key;
}

inline LONG setNumber(HKEY key, const wchar_t* name, DWORD number) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                        sizeof number);
}

inline LONG setText(HKEY key, const wchar_t* name, const std::wstring& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace registry_writes
