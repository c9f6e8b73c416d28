// Whether the process holds a library loaded, asked without loading it: the handle that
// LoadLibraryW gave for the library at path (dlopen's here, the module's on Windows), or null.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

inline void* loadedLibrary(const std::string& path) {
#ifdef _WIN32
  return GetModuleHandleW(std::filesystem::path(path).wstring().c_str());
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle;
#endif
}
