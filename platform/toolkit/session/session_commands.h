// The commands registered with the host, as tests and the host simulator read them.
#pragma once

#include <string>

#include "platform/toolkit/pro_commands.h"

namespace tk {

// One command with everything the plug-in gave for it; a CommandId points at it.
struct Command {
  std::string name;
  ProCmdAction action = nullptr;
  ProCmdAccess access = nullptr;
  int priority = 0;
  int nonActiveWindows = 0;
  int accessoryWindows = 0;
  std::string icon;  // empty until ProCmdIconSet
  bool designated = false;
  std::string labelKey;
  std::string helpKey;
  std::string description;
  std::wstring messageFile;
};

// What running a command by its name came to.
struct CommandRun {
  bool found = false;  // a command of that name is registered
  int access = 0;      // what its access function answered
  bool ran = false;    // the access was PROTK_ACCESS_AVAILABLE and the action ran
  int result = 0;      // what the action returned
};

}  // namespace tk
