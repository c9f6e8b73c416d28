// The live library's loader: the folder from the registry, four attempts at the library, its
// initializer, and the unloading.
#include "scene/orvLive_library.h"

#include <string>

orvLive_library* live_library = nullptr;

namespace {

// Every key is read in the 32-bit view.
constexpr REGSAM liveKeyAccess = KEY_READ | KEY_WOW64_32KEY;

// The text of a string value read into a buffer of the given characters: up to its first null
// and never beyond the bytes that the query returned. False when the query fails, a value too
// long for the buffer among them.
template <size_t characters>
bool queryText(HKEY key, const wchar_t* name, std::wstring& text) {
  wchar_t buffer[characters];
  DWORD size = sizeof buffer;
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  size_t length = 0;
  while (length < size / sizeof(wchar_t) && buffer[length] != 0) ++length;
  text.assign(buffer, length);
  return true;
}

// The folder of the live library: the current user's active path, else the machine's
// installed version's binary folder, else empty.
std::wstring liveLibraryFolder() {
  std::wstring folder;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", 0, liveKeyAccess, &key) ==
      ERROR_SUCCESS) {
    queryText<256>(key, L"VistrelActivePath", folder);
    RegCloseKey(key);
  }
  if (!folder.empty()) return folder;

  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", 0, liveKeyAccess, &key) ==
      ERROR_SUCCESS) {
    std::wstring version;
    HKEY versionKey;
    if (queryText<32>(key, L"VistrelVersion", version) &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\Orvane\\" + version).c_str(), 0,
                      liveKeyAccess, &versionKey) == ERROR_SUCCESS) {
      queryText<260>(versionKey, L"BinFolder", folder);
      RegCloseKey(versionKey);
    }
    RegCloseKey(key);
  }
  return folder;
}

orvLive_library* liveLibraryRecord() {
  if (!live_library) {
    live_library = new orvLive_library{nullptr, nullptr};
    load_live_library(live_library);
  }
  return live_library;
}

}  // namespace

bool load_live_library(orvLive_library* record) {
  if (record->module) return false;
  std::wstring folder = liveLibraryFolder();
  if (!folder.empty()) folder += L"\\";

  const std::wstring attempts[] = {folder + L"orvvistrellive32.so", folder + L"orvvistrellive64.so",
                                   L"orvvistrellive32.so", L"orvvistrellive64.so"};
  for (const std::wstring& name : attempts) {
    if (!record->library) record->library = LoadLibraryW(name.c_str());
  }
  if (!record->library) return false;

  // Through void (*)(), which converts to any function type without a warning.
  const auto initialize = reinterpret_cast<orvLive_initialize>(
      reinterpret_cast<void (*)()>(GetProcAddress(record->library, "vistrel_live_initialize")));
  if (initialize) record->module = initialize();
  return record->module != nullptr;
}

orvScene_api* live_scene_api() {
  orvLive_library* record = liveLibraryRecord();
  return record->module ? record->module->scene_api() : nullptr;
}

orvLive_instances* live_instances() {
  orvLive_library* record = liveLibraryRecord();
  return record->module ? record->module->instances() : nullptr;
}

void unload_live_library() {
  if (live_library) {
    delete live_library->module;  // the library's own code: before the library goes
    if (live_library->library) FreeLibrary(live_library->library);
    delete live_library;
  }
  live_library = nullptr;
}
