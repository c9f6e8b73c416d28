// The instances object: the running renderer stand-ins, read from the instance folder.
//
// instance_list returns one "<vistrel_instance>" element per running renderer, with its
// "<version_major>" and "<syncora_port>", inside "<vistrel_instances>"; the text stays valid
// until the next instance_list. Its first call after construction or close opens the object on
// the instance folder that the environment names at that moment (instance_folder.h), and the
// object keeps to that folder until close. is_open tells whether it is open; instance_count is
// the number of instances in the last text. Any order of calls is harmless.
#ifndef VISTREL_LIVE_INSTANCES_H
#define VISTREL_LIVE_INSTANCES_H

#include <string>

#include "scene/orvLive_library.h"

namespace vistrel_live {

class LiveInstances final : public orvLive_instances {
 public:
  LiveInstances() = default;
  ~LiveInstances() = default;

  const char* instance_list() override;
  int instance_count() override { return count_; }
  bool is_open() override { return open_; }
  void close() override { open_ = false; }

 private:
  bool open_ = false;
  std::string folder_;  // the folder it is open on
  std::string text_;
  int count_ = 0;
};

}  // namespace vistrel_live

#endif
