// Registry reads and writes. Every call reads the registry file again, so processes that name the
// same file see each other's changes, and an open key its values as they are now; a key whose path
// is gone from the file has been deleted. Writes go through the lock of registry_store.

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/impl/registry_store.h"
#include "platform/win32/impl/registry_tree.h"
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_registry.h"

using vistrel_win32::RegistryKey;
using vistrel_win32::RegistryTree;
using vistrel_win32::RegistryValue;

struct HKEY__ {
  bool localMachine;
  std::vector<std::wstring> path;  // below the hive
  bool writable;                   // opened with KEY_SET_VALUE
};

namespace {

std::mutex openKeysMutex;
std::set<HKEY> openKeys;

bool isPredefined(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

const RegistryKey& hiveOf(const RegistryTree& tree, bool localMachine) {
  return localMachine ? tree.localMachine : tree.currentUser;
}

// The hive and path of a key handle and whether values may be set through it; false for a
// handle that is not open.
bool locate(HKEY key, bool& localMachine, std::vector<std::wstring>& path,
            bool* writable = nullptr) {
  path.clear();
  if (isPredefined(key)) {
    localMachine = key == HKEY_LOCAL_MACHINE;
    if (writable) *writable = true;
    return true;
  }
  std::lock_guard<std::mutex> lock(openKeysMutex);
  if (openKeys.count(key) == 0) return false;
  localMachine = key->localMachine;
  path = key->path;
  if (writable) *writable = key->writable;
  return true;
}

// A copy of a value of a key handle, read from the file now.
LONG lookUpValue(HKEY key, const std::wstring& name, RegistryValue& value) {
  bool localMachine;
  std::vector<std::wstring> path;
  if (!locate(key, localMachine, path)) return ERROR_INVALID_HANDLE;
  RegistryTree tree;
  vistrel_win32::loadRegistry(tree);
  const RegistryKey* found = vistrel_win32::findRegistryKey(hiveOf(tree, localMachine), path);
  if (!found) return ERROR_KEY_DELETED;
  const auto it = found->values.find(name);
  if (it == found->values.end()) return ERROR_FILE_NOT_FOUND;
  value = it->second;
  return ERROR_SUCCESS;
}

// A key path as Windows takes it: a run of backslashes is one separator, and a leading one makes
// a bad path name.
bool normalizedKeyPath(const wchar_t* subKey, std::wstring& path) {
  path.clear();
  if (!subKey) return true;
  if (subKey[0] == L'\\') return false;
  for (const wchar_t* c = subKey; *c; ++c) {
    if (*c != L'\\' || path.empty() || path.back() != L'\\') path.push_back(*c);
  }
  return true;
}

HKEY openHandle(bool localMachine, std::vector<std::wstring> path, REGSAM access) {
  HKEY opened = new HKEY__{localMachine, std::move(path), (access & KEY_SET_VALUE) != 0};
  std::lock_guard<std::mutex> lock(openKeysMutex);
  openKeys.insert(opened);
  return opened;
}

// The 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE is its WOW6432Node subkey.
void selectView(bool localMachine, REGSAM access, std::vector<std::wstring>& path) {
  if (!localMachine || !(access & KEY_WOW64_32KEY) || path.empty() ||
      !vistrel_win32::sameRegistryName(path[0], L"SOFTWARE")) {
    return;
  }
  if (path.size() >= 2 && vistrel_win32::sameRegistryName(path[1], L"WOW6432Node")) return;
  path.insert(path.begin() + 1, L"WOW6432Node");
}

// The hive and path of a sub-key of a key handle, in the view that the access selects.
// badName is the status for a sub-key name that cannot name a key; a leading backslash makes a bad
// path name.
LONG keyPath(HKEY key, LPCWSTR subKey, REGSAM access, LONG badName, bool& localMachine,
             std::vector<std::wstring>& path) {
  if ((access & KEY_WOW64_32KEY) && (access & KEY_WOW64_64KEY)) return ERROR_INVALID_PARAMETER;
  if (!locate(key, localMachine, path)) return ERROR_INVALID_HANDLE;
  std::wstring normalized;
  if (!normalizedKeyPath(subKey, normalized)) return ERROR_BAD_PATHNAME;
  std::vector<std::wstring> names;
  if (!vistrel_win32::splitRegistryPath(normalized, names)) return badName;
  path.insert(path.end(), names.begin(), names.end());
  if (path.size() > vistrel_win32::kMaxKeyDepth) return badName;
  selectView(localMachine, access, path);
  return ERROR_SUCCESS;
}

}  // namespace

namespace vistrel_win32 {

size_t openRegistryKeyCount() {
  std::lock_guard<std::mutex> lock(openKeysMutex);
  return openKeys.size();
}

}  // namespace vistrel_win32

extern "C" LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired,
                              PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  bool localMachine;
  std::vector<std::wstring> path;
  const LONG status = keyPath(hKey, lpSubKey, samDesired, ERROR_FILE_NOT_FOUND, localMachine, path);
  if (status != ERROR_SUCCESS) return status;

  RegistryTree tree;
  vistrel_win32::loadRegistry(tree);
  if (!vistrel_win32::findRegistryKey(hiveOf(tree, localMachine), path)) {
    return ERROR_FILE_NOT_FOUND;
  }
  *phkResult = openHandle(localMachine, std::move(path), samDesired);
  return ERROR_SUCCESS;
}

extern "C" LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                              PHKEY phkResult) {
  std::wstring subKey;
  if (lpSubKey && *lpSubKey) {
    const int length = MultiByteToWideChar(CP_ACP, 0, lpSubKey, -1, nullptr, 0);
    subKey.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, lpSubKey, -1, subKey.data(), length);
    subKey.pop_back();  // the terminator
  }
  return RegOpenKeyExW(hKey, lpSubKey ? subKey.c_str() : nullptr, ulOptions, samDesired, phkResult);
}

extern "C" LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                 LPBYTE lpData, LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;

  RegistryValue value;
  const LONG status = lookUpValue(hKey, lpValueName ? lpValueName : L"", value);
  if (status != ERROR_SUCCESS) return status;

  // The bytes as Windows stores them: a string with its terminator, a DWORD in four bytes.
  const void* bytes;
  size_t size;
  if (value.type == REG_SZ) {
    bytes = value.text.c_str();
    size = (value.text.size() + 1) * sizeof(wchar_t);
  } else {
    bytes = &value.number;
    size = sizeof(DWORD);
  }
  if (lpType) *lpType = value.type;
  if (!lpcbData) return ERROR_SUCCESS;
  const DWORD room = *lpcbData;
  *lpcbData = static_cast<DWORD>(size);
  if (!lpData) return ERROR_SUCCESS;
  if (size > room) return ERROR_MORE_DATA;
  std::memcpy(lpData, bytes, size);
  return ERROR_SUCCESS;
}

extern "C" LONG RegCloseKey(HKEY hKey) {
  if (isPredefined(hKey)) return ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> lock(openKeysMutex);
    if (openKeys.erase(hKey) == 0) return ERROR_INVALID_HANDLE;
  }
  delete hKey;
  return ERROR_SUCCESS;
}

extern "C" LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/,
                                DWORD /*dwOptions*/, REGSAM samDesired,
                                const LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                                PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  bool localMachine;
  std::vector<std::wstring> path;
  LONG status = keyPath(hKey, lpSubKey, samDesired, ERROR_INVALID_PARAMETER, localMachine, path);
  if (status != ERROR_SUCCESS) return status;
  // A section of the file names the hive as well, within the same number of levels.
  if (path.size() >= vistrel_win32::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  for (const std::wstring& name : path) {
    if (!vistrel_win32::storableInRegistryText(name)) return ERROR_INVALID_PARAMETER;
  }

  DWORD disposition = REG_OPENED_EXISTING_KEY;
  status = vistrel_win32::updateRegistry([&](RegistryTree& tree, bool& changed) {
    vistrel_win32::makeRegistryKey(localMachine ? tree.localMachine : tree.currentUser, path,
                                   &changed);
    if (changed) disposition = REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  *phkResult = openHandle(localMachine, std::move(path), samDesired);
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

extern "C" LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType,
                               const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData > 0) return ERROR_INVALID_PARAMETER;
  RegistryValue value;
  value.type = dwType;
  if (dwType == REG_SZ) {
    // The characters up to the first null, within the bytes given.
    for (DWORD i = 0; i + sizeof(wchar_t) <= cbData; i += sizeof(wchar_t)) {
      wchar_t c;
      std::memcpy(&c, lpData + i, sizeof c);
      if (c == 0) break;
      value.text.push_back(c);
    }
    if (!vistrel_win32::storableInRegistryText(value.text)) return ERROR_INVALID_PARAMETER;
  } else if (dwType == REG_DWORD && cbData == sizeof(DWORD)) {
    std::memcpy(&value.number, lpData, sizeof(DWORD));
  } else {
    return ERROR_INVALID_PARAMETER;  // the registry file holds strings and DWORDs only
  }
  const std::wstring name = lpValueName ? lpValueName : L"";
  if (name.size() > vistrel_win32::kMaxValueNameChars ||
      !vistrel_win32::storableInRegistryText(name)) {
    return ERROR_INVALID_PARAMETER;
  }

  bool localMachine, writable;
  std::vector<std::wstring> path;
  if (!locate(hKey, localMachine, path, &writable)) return ERROR_INVALID_HANDLE;
  if (!writable) return ERROR_ACCESS_DENIED;
  return vistrel_win32::updateRegistry([&](RegistryTree& tree, bool& changed) {
    // The tree is this call's own copy: the key found in it may be changed.
    auto* key =
        const_cast<RegistryKey*>(vistrel_win32::findRegistryKey(hiveOf(tree, localMachine), path));
    if (!key) return ERROR_KEY_DELETED;  // removed from the file since it was opened
    key->values[name] = value;
    changed = true;
    return ERROR_SUCCESS;
  });
}
