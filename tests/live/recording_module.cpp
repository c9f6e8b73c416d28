// A live library for the loader tests: its module hands out the scene object that the test
// attaches, an instances object whose list is a fixed text, and tells the test when it is
// deleted.
#include "scene/orvLive_library.h"

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

orvScene_api* attachedScene = nullptr;
void (*onDelete)() = nullptr;

class FixedInstances : public orvLive_instances {
 public:
  const char* instance_list() override { return "recording module"; }
  int instance_count() override { return 0; }
  bool is_open() override { return false; }
  void close() override {}
};

FixedInstances fixedInstances;

class RecordingModule : public orvLive_module {
 public:
  ~RecordingModule() override {
    if (onDelete) onDelete();
  }
  orvScene_api* scene_api() override { return attachedScene; }
  orvLive_instances* instances() override { return &fixedInstances; }
};

}  // namespace

EXPORTED void live_test_module_attach(orvScene_api* scene, void (*deleted)()) {
  attachedScene = scene;
  onDelete = deleted;
}

EXPORTED orvLive_module* vistrel_live_initialize() { return new RecordingModule; }
