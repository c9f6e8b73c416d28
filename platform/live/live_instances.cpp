/*
 * Builds the tagged list of running renderers by asking the instance folder again on each call,
 * while the folder itself is looked up only when the object is closed.
 */
#include "platform/live/live_instances.h"

#include "platform/live/instance_folder.h"

namespace vistrel_live {

const char* LiveInstances::instance_list() {
  if (!open_) {
    folder_ = instanceFolder();
    open_ = true;
  }
  const std::vector<RendererInstance> instances = runningInstances(folder_);
  text_ = "<vistrel_instances>\n";
  for (const RendererInstance& instance : instances) {
    text_ += "<vistrel_instance><version_major>" + std::to_string(instance.versionMajor) +
             "</version_major><syncora_port>" + std::to_string(instance.port) +
             "</syncora_port></vistrel_instance>\n";
  }
  text_ += "</vistrel_instances>\n";
  // Taken from the same scan as the text, so count and list agree.
  count_ = static_cast<int>(instances.size());
  return text_.c_str();
}

}  // namespace vistrel_live
