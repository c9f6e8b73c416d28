// The plug-in module as the host loads it: a shared library found by its path, its two entry
// points, and their calls. The module finds the toolkit's functions in the host process.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/toolkit/pro_runtime.h"

namespace host {

struct ModuleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The module that the build puts next to the program: kModuleFileName in its folder.
constexpr const char* kModuleFileName = "vistrel.so";
std::string defaultModulePath();

class PluginModule {
 public:
  // Loads the module with every symbol bound at once, so that a toolkit function the host lacks
  // is named now rather than failing later; ModuleError with the loader's reason, or when an
  // entry point is missing.
  explicit PluginModule(const std::string& path);
  ~PluginModule();  // unloads
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // user_initialize_plus with the host's arguments; its status, and the module's reason in
  // *refusal when the status is not 0.
  int initialize(int argc, char* argv[], std::wstring* refusal);
  void terminate();

 private:
  void* library_ = nullptr;
  ProUserInitialize initialize_ = nullptr;
  ProUserTerminate terminate_ = nullptr;
};

}  // namespace host
