// The DLL-mode runtime: the two entry points that a plug-in module exports and the host calls by
// these names, the first once the module is loaded, the second before it is unloaded. The runtime
// is linked into the module and implements them; the host provides every other function of the
// toolkit.
#pragma once

#include "platform/toolkit/pro_types.h"

#if defined(_WIN32)
#define PROTK_MODULE_EXPORT __declspec(dllexport)
#else
#define PROTK_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// argc and argv are the host's own; version and build name the running host; errorText takes the
// module's reason when it refuses. Status 0 accepts the load; any other status refuses it, and the
// host unloads the module without calling user_terminate_plus.
PROTK_MODULE_EXPORT int user_initialize_plus(int argc, char* argv[], const char* version,
                                             const char* build, ProLine errorText);
PROTK_MODULE_EXPORT void user_terminate_plus();

}  // extern "C"

// The plug-in's start and stop, which the runtime linked into a plug-in module calls from the two
// entry points (platform/toolkit/runtime): the module defines them. startPlugin gets what
// user_initialize_plus got; its status accepts or refuses the load.
int startPlugin(int argc, char* argv[], const char* version, const char* build, ProLine errorText);
void stopPlugin();

// The two entry points as the host finds them in a loaded module.
typedef int (*ProUserInitialize)(int argc, char* argv[], const char* version, const char* build,
                                 wchar_t errorText[]);
typedef void (*ProUserTerminate)();
