#pragma once
// Dynamic libraries, loaded at run time. On this machine they are shared objects, loaded with
// dlopen (RTLD_NOW | RTLD_LOCAL), looked up with dlsym and released with dlclose.

#include "platform/win32/win32_types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef intptr_t (*FARPROC)();

extern "C" {
// A backslash in the file name is a path separator. A name without any separator is first a
// loaded library of that file name, in any case, wherever it was loaded from, as Windows takes a
// loaded module of the same name; else it is found through the system's library search
// (LD_LIBRARY_PATH, the cache, the default folders).
// Null when the library cannot be loaded; loading a library again counts one more reference.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Null for a missing symbol or a null module.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Drops one reference; the library is unloaded with its last one.
BOOL FreeLibrary(HMODULE hLibModule);
}
