// What a command sent live to a renderer: the renderer it reached (its port) and the transfer the
// renderer stored. The renderer stand-in keeps each transfer in its output folder
// (VISTREL_RENDERER_OUTPUT, else the user's temporary folder "vistrel-transfers", docs/live.md),
// where a renderer that the plug-in starts from this process stores too, as it inherits this
// environment. This is the one place where a command's live transfer is read back and reported.
#pragma once

#include <set>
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
  // expected: the command must make a transfer.
  explicit LiveTransfers(bool expected);

  // One line per transfer stored since, with the renderer's port, the scene file, its size and
  // whether it ended whole; failed when a transfer was expected and none arrived whole.
  LiveReport since() const;

 private:
  bool expected_;
  std::string folder_;
  std::set<std::string> before_;  // the descriptions stored already
};

}  // namespace host
