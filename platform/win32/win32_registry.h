#pragma once
// Read access to the registry. The stand-in keeps the registry in a .reg text file named by the
// environment variable VISTREL_REGISTRY (see docs/win32.md).

#include "platform/win32/win32_types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

// The predefined keys, sign-extended as on 64-bit Windows.
#define HKEY_CURRENT_USER ((HKEY)(intptr_t)(LONG)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(intptr_t)(LONG)0x80000002u)

// Access rights. KEY_WOW64_32KEY selects the 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE,
// KEY_WOW64_64KEY (or neither) the 64-bit view.
#define KEY_READ 0x20019u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_DWORD 4u

extern "C" {
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult);
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData);
LONG RegCloseKey(HKEY hKey);
}
