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

// The library's one export: everything else is hidden here (and named in no export table on
// Windows).
#ifdef _WIN32
#define LIVE_EXPORT extern "C" __declspec(dllexport)
#else
#define LIVE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

LIVE_EXPORT orvLive_module* vistrel_live_initialize() {
  return new (std::nothrow) vistrel_live::LiveModule;
}
