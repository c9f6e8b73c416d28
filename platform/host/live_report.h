// What a command sent live to a renderer: the renderer it reached (its port) and the transfer the
// renderer stored. The renderer stand-in that records both is not built yet, so for now nothing
// is looked at and nothing is judged; this is the one place where a command's live transfer is
// read back and reported.
#pragma once

#include <string>
#include <vector>

namespace host {

struct LiveReport {
  std::vector<std::string> lines;  // for the command's report
  bool failed = false;             // the command did not make the transfer it had to
};

// Taken before a command runs, asked after it.
class LiveTransfers {
 public:
  LiveReport since(const std::string& command) const;
};

}  // namespace host
