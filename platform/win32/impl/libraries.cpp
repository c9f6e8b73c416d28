// LoadLibraryW, GetProcAddress and FreeLibrary over the dynamic loader.

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/impl/hook_record.h"
#include "platform/win32/impl/library_load_log.h"
#include "platform/win32/impl/local_path.h"
#include "platform/win32/win32_library.h"

namespace {

vistrel_win32::HookRecord<std::wstring> loadLog;

// The path of a loaded library whose file name is name, in any case, as Windows takes a module of
// the same name that the process has loaded for a bare name, wherever it was loaded from; empty
// when there is none.
std::string loadedLibraryNamed(const std::string& name) {
  struct Search {
    const std::string& name;
    std::string path;
  } search{name, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& search = *static_cast<Search*>(data);
        const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        if (!slash || strcasecmp(slash + 1, search.name.c_str()) != 0) return 0;
        search.path = info->dlpi_name;
        return 1;
      },
      &search);
  return search.path;
}

}  // namespace

namespace vistrel_win32 {

LibraryLoadLog::LibraryLoadLog() { loadLog.start(); }

LibraryLoadLog::~LibraryLoadLog() { loadLog.stop(); }

std::vector<std::wstring> LibraryLoadLog::names() const { return loadLog.entries(); }

}  // namespace vistrel_win32

extern "C" HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  loadLog.add(lpLibFileName ? lpLibFileName : L"");
  // dlopen of an empty name would hand back the program itself.
  if (!lpLibFileName || !*lpLibFileName) return nullptr;
  std::string path;
  if (!vistrel_win32::toLocalPath(lpLibFileName, path)) return nullptr;
  if (path.find('/') == std::string::npos) {
    const std::string loaded = loadedLibraryNamed(path);
    if (!loaded.empty()) path = loaded;
  }
  return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

extern "C" FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!hModule || !lpProcName) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(hModule, lpProcName));
}

extern "C" BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule) return FALSE;
  return dlclose(hLibModule) == 0 ? TRUE : FALSE;
}
