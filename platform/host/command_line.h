// The host simulator's command line: the model file, the plug-in module, and the steps to take in
// order, each a command by its name with the answers the user has ready for it, or a change of a
// model between two commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/session/session_dialogs.h"

namespace host {

// A file to give, or a cancel ("cancel" on the command line).
struct FileChoice {
  bool cancel = false;
  std::string path;  // UTF-8
};

// What the user answers when the command asks; nothing given: the host cancels or closes.
struct CommandAnswers {
  std::optional<FileChoice> save;             // the file box
  std::optional<FileChoice> frames;           // the animation dialog
  std::optional<std::string> representation;  // a name or id of the open model's, or "cancel"
  std::vector<std::string> components;        // paths of ids or names, or the one "cancel"
  std::optional<tk::DialogScript> settings;   // the settings dialog's values and button
};

struct Step {
  enum class Kind { Command, Touch };
  Kind kind = Kind::Command;
  std::string name;     // the command's name; for a touch, the model's
  std::string given;    // the step as the user wrote it, for the report
  bool byName = false;  // given as --command NAME, which names the command itself
  CommandAnswers answers;
};

struct HostCommandLine {
  bool help = false;
  std::optional<std::string> modelFile;  // none: the built-in demo assembly
  std::optional<std::string> module;     // none: the module next to the program
  std::vector<Step> steps;
};

// InputError "vistrel_host: ..." for an unknown option, a missing or bad argument, or an answer
// without a command before it.
HostCommandLine parseCommandLine(int argc, const char* const* argv);

std::string helpText();

}  // namespace host
