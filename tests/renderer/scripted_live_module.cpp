// The scripted live library of the renderer tests, built as "orvvistrellive64.so" in a folder of
// its own: its module hands out the scene object and the instances object that the test attaches
// (tests/renderer/scripted_live.h); either may be null.
#include "scene/orvLive_library.h"

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

orvScene_api* attachedScene = nullptr;
orvLive_instances* attachedInstances = nullptr;

class ScriptedModule : public orvLive_module {
 public:
  orvScene_api* scene_api() override { return attachedScene; }
  orvLive_instances* instances() override { return attachedInstances; }
};

}  // namespace

EXPORTED void scripted_live_attach(orvScene_api* scene, orvLive_instances* instances) {
  attachedScene = scene;
  attachedInstances = instances;
}

EXPORTED orvLive_module* vistrel_live_initialize() { return new ScriptedModule; }
