// LoadLibraryW, GetProcAddress and FreeLibrary over the dynamic loader.

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/impl/library_load_log.h"
#include "platform/win32/impl/local_path.h"
#include "platform/win32/win32_library.h"

namespace {

std::mutex logMutex;
std::vector<std::wstring>* loadLog = nullptr;

void record(LPCWSTR name) {
  std::lock_guard<std::mutex> lock(logMutex);
  if (loadLog) loadLog->push_back(name ? name : L"");
}

}  // namespace

namespace vistrel_win32 {

LibraryLoadLog::LibraryLoadLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  loadLog = new std::vector<std::wstring>();
}

LibraryLoadLog::~LibraryLoadLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  delete loadLog;
  loadLog = nullptr;
}

std::vector<std::wstring> LibraryLoadLog::names() const {
  std::lock_guard<std::mutex> lock(logMutex);
  return loadLog ? *loadLog : std::vector<std::wstring>();
}

}  // namespace vistrel_win32

extern "C" HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  record(lpLibFileName);
  // dlopen of an empty name would hand back the program itself.
  if (!lpLibFileName || !*lpLibFileName) return nullptr;
  std::string path;
  if (!vistrel_win32::toLocalPath(lpLibFileName, path)) return nullptr;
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
