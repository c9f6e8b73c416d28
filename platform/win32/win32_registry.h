#pragma once
// The registry. The stand-in keeps it in a .reg text file named by the environment variable
// VISTREL_REGISTRY (see docs/win32.md).

#include "platform/win32/win32_types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

// Access rights. KEY_WOW64_32KEY selects the 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE,
// KEY_WOW64_64KEY (or neither) the 64-bit view. Values can be set through a key opened with
// KEY_SET_VALUE (part of KEY_WRITE) and through the predefined keys.
#define KEY_READ 0x20019u
#define KEY_SET_VALUE 0x0002u
#define KEY_WRITE 0x20006u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_DWORD 4u

// What RegCreateKeyExW found.
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

extern "C" {
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult);
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData);
LONG RegCloseKey(HKEY hKey);
// Opens the key, creating it and the keys on its path where they are missing.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                     PHKEY phkResult, LPDWORD lpdwDisposition);
// Sets a REG_SZ (cbData bytes of wide characters, taken up to the first null) or a REG_DWORD
// (4 bytes) value; the file holds no other type.
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);
}
