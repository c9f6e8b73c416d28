// The DLL-mode runtime as it is linked into a plug-in module: the two entry points that the host
// calls by name, handing over to the plug-in's start and stop. It is not part of the simulated
// host: the module carries it, and every other toolkit function comes from the host process.
#include "platform/toolkit/pro_runtime.h"

int user_initialize_plus(int argc, char* argv[], const char* version, const char* build,
                         ProLine errorText) {
  return startPlugin(argc, argv, version, build, errorText);
}

void user_terminate_plus() { stopPlugin(); }
