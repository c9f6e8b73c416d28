/*
 * Finds the transfers stored while a command ran by comparing the description files in the output
 * folder before and after. The constructor records the names already there, so it must run before
 * the command; since() lists the folder again and reports the new names.
 */
#include "platform/host/live_report.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/live/instance_folder.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset.
std::string outputFolder() {
  const char* folder = std::getenv("VISTREL_RENDERER_OUTPUT");
  return folder && *folder ? folder : vistrel_live::userTemporaryFolder("vistrel-transfers");
}

// The descriptions of the stored transfers, "transfer-<n>.txt", by name.
std::set<std::string> descriptions(const std::string& folder) {
  std::set<std::string> names;
  std::error_code failed;
  // The error code keeps a missing folder from throwing: it simply gives no names.
  for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind("transfer-", 0) == 0 && entry->path().extension() == ".txt") names.insert(name);
  }
  return names;
}

// A description's "key=value" lines.
std::map<std::string, std::string> described(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    // The split is at the first '=', so a value may hold more of them; a repeated key keeps its
    // last value.
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

// before_ is read from folder_, so folder_ must stay declared first.
LiveTransfers::LiveTransfers(bool expected)
    : expected_(expected), folder_(outputFolder()), before_(descriptions(folder_)) {}

LiveReport LiveTransfers::since() const {
  LiveReport report;
  bool arrived = false;
  for (const std::string& name : descriptions(folder_)) {
    if (before_.count(name)) continue;
    std::map<std::string, std::string> values = described(fs::path(folder_) / name);
    const fs::path scene = fs::path(folder_) / (fs::path(name).stem().string() + ".vrz");
    // A missing key reads as empty text, so a description without "ended" counts as cut off.
    const bool whole = values["ended"] == "whole";
    arrived = arrived || whole;
    report.lines.push_back("renderer at port " + values["port"] + ": stored " + scene.string() +
                           ", " + values["bytes"] + " bytes, " +
                           (whole ? "ended whole" : "cut off"));
  }
  // One whole transfer is enough, even if others were cut off.
  report.failed = expected_ && !arrived;
  return report;
}

}  // namespace host
