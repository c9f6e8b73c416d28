#include "platform/host/plugin_module.h"

#include <cwchar>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

namespace {

// What the host tells a module about itself.
constexpr const char* kHostVersion = "1";
constexpr const char* kHostBuild = "vistrel_host";

// Loading a module, the one thing that differs between the builds: dlopen here, LoadLibraryW on
// Windows. A module's imports are bound at its load there, as RTLD_NOW binds them here.
#ifdef _WIN32
void* loadModule(const std::string& path) {
  return LoadLibraryW(std::filesystem::path(path).wstring().c_str());
}
void* moduleFunction(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void unloadModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
std::string loaderError() {
  const DWORD error = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                 text, sizeof text, nullptr);
  std::string reason = text;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}
std::filesystem::path programPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::filesystem::path(path) : std::filesystem::path();
}
#else
void* loadModule(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* moduleFunction(void* module, const char* name) { return dlsym(module, name); }
void unloadModule(void* module) { dlclose(module); }
std::string loaderError() {
  const char* reason = dlerror();
  return reason ? reason : "unknown reason";
}
std::filesystem::path programPath() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : program;
}
#endif

}  // namespace

std::string defaultModulePath() {
  const std::filesystem::path program = programPath();
  if (program.empty()) return kModuleFileName;
  return (program.parent_path() / kModuleFileName).string();
}

PluginModule::PluginModule(const std::string& path) {
  library_ = loadModule(path);
  if (!library_) throw ModuleError("cannot load the plug-in module " + path + ": " + loaderError());
  initialize_ =
      reinterpret_cast<ProUserInitialize>(moduleFunction(library_, "user_initialize_plus"));
  terminate_ = reinterpret_cast<ProUserTerminate>(moduleFunction(library_, "user_terminate_plus"));
  if (!initialize_ || !terminate_) {
    const char* missing = initialize_ ? "user_terminate_plus" : "user_initialize_plus";
    unloadModule(library_);
    throw ModuleError("the plug-in module " + path + " exports no " + missing);
  }
}

PluginModule::~PluginModule() { unloadModule(library_); }

int PluginModule::initialize(int argc, char* argv[], std::wstring* refusal) {
  ProLine errorText = {};
  const int status = initialize_(argc, argv, kHostVersion, kHostBuild, errorText);
  errorText[PROTK_LINE_SIZE - 1] = L'\0';  // whatever the module left there
  if (status != 0) *refusal = errorText;
  return status;
}

void PluginModule::terminate() { terminate_(); }

}  // namespace host
