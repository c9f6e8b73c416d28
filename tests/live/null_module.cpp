// A live library for the loader tests whose initializer yields no module.
#include "scene/orvLive_library.h"

extern "C" __attribute__((visibility("default"))) orvLive_module* vistrel_live_initialize() {
  return nullptr;
}
