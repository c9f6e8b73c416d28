#include "platform/host/live_report.h"

namespace host {

LiveReport LiveTransfers::since(const std::string& command) const {
  LiveReport report;
  if (command == "Vistrel Render" || command == "Vistrel Update")
    report.lines.push_back("renderer: its port and the stored transfer are not looked at yet");
  return report;
}

}  // namespace host
