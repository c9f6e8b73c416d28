// The instance folder: one file for each renderer now running, which the live library lists.
//
// A renderer keeps its file "<port>.instance" locked (flock, exclusive) for as long as it runs;
// the kernel drops the lock of a process that ends in any way, killed ones too. So a file whose
// lock can be taken belongs to a renderer that is gone: it is not listed, and the next renderer
// that starts removes it. A file appears whole: it is written and locked under another name,
// then renamed.
#ifndef VISTREL_INSTANCE_FOLDER_H
#define VISTREL_INSTANCE_FOLDER_H

#include <string>
#include <vector>

namespace vistrel_live {

struct RendererInstance {
  int versionMajor;
  int port;
};

// A folder of this user's in the temporary folder (TMPDIR, else /tmp): "<name>-<user id>".
std::string userTemporaryFolder(const std::string& name);

// VISTREL_INSTANCE_DIR, else the user's temporary folder "vistrel-instances".
std::string instanceFolder();

// The running renderers whose files in the folder are whole, by ascending port.
std::vector<RendererInstance> runningInstances(const std::string& folder);

// A renderer's own file, from a successful publish until the entry is destroyed.
class InstanceEntry {
 public:
  InstanceEntry() = default;
  ~InstanceEntry();
  InstanceEntry(const InstanceEntry&) = delete;
  InstanceEntry& operator=(const InstanceEntry&) = delete;

  // Creates the folder if need be and the renderer's file in it; false when it cannot.
  bool publish(const std::string& folder, const RendererInstance& instance);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace vistrel_live

#endif
