/*
 * Loads the plug-in library and calls its two entry points. The constructor either finds both or
 * throws ModuleError, so the other methods use the pointers without a test. Starting and stopping
 * are separate calls; the destructor does neither and only unloads.
 */
#include "platform/host/plugin_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cwchar>
#include <filesystem>

namespace host {

namespace {

// What the host tells a module about itself.
constexpr const char* kHostVersion = "1";
constexpr const char* kHostBuild = "vistrel_host";

std::string loaderError() {
  const char* reason = dlerror();
  return reason ? reason : "unknown reason";
}

}  // namespace

std::string defaultModulePath() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return kModuleFileName;
  return (program.parent_path() / kModuleFileName).string();
}

PluginModule::PluginModule(const std::string& path) {
  // RTLD_NOW makes unresolved functions fail here, not in the middle of a run.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw ModuleError("cannot load the plug-in module " + path + ": " + loaderError());
  initialize_ = reinterpret_cast<ProUserInitialize>(dlsym(library_, "user_initialize_plus"));
  terminate_ = reinterpret_cast<ProUserTerminate>(dlsym(library_, "user_terminate_plus"));
  if (!initialize_ || !terminate_) {
    const char* missing = initialize_ ? "user_terminate_plus" : "user_initialize_plus";
    // The destructor does not run when the constructor throws, so the library is closed here.
    dlclose(library_);
    throw ModuleError("the plug-in module " + path + " exports no " + missing);
  }
}

PluginModule::~PluginModule() { dlclose(library_); }

int PluginModule::initialize(int argc, char* argv[], std::wstring* refusal) {
  // Zero-filled, so a module that refuses without writing a reason yields an empty text.
  ProLine errorText = {};
  const int status = initialize_(argc, argv, kHostVersion, kHostBuild, errorText);
  errorText[PROTK_LINE_SIZE - 1] = L'\0';  // whatever the module left there
  if (status != 0) *refusal = errorText;
  return status;
}

void PluginModule::terminate() { terminate_(); }

}  // namespace host
