// The live library's module object and its one export.
#include <new>

#include "platform/live/live_instances.h"
#include "platform/live/live_scene.h"
#include "scene/orvLive_library.h"

namespace vistrel_live {
namespace {

class LiveModule final : public orvLive_module {
 public:
  orvScene_api* scene_api() override { return &scene_; }
  orvLive_instances* instances() override { return &instances_; }

 private:
  LiveScene scene_;
  LiveInstances instances_;
};

}  // namespace
}  // namespace vistrel_live

extern "C" __attribute__((visibility("default"))) orvLive_module* vistrel_live_initialize() {
  return new (std::nothrow) vistrel_live::LiveModule;
}
