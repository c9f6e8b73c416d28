// Command registration: the session keeps each command with its icon and texts, so that the host
// can run it by its name.
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_text.h"
#include "platform/toolkit/pro_commands.h"

namespace {

// The command a handle points at, or null with a fault reported on behalf of function.
tk::Command* registered(CommandId command, const char* function) {
  tk::Command* known = tk::session().knownCommand(command);
  if (!known) tk::session().reportFault(std::string(function) + " of a handle that is no command");
  return known;
}

}  // namespace

ProError ProCmdActionAdd(const char* name, ProCmdAction action, int priority, ProCmdAccess access,
                         int nonActiveWindows, int accessoryWindows, CommandId* command) {
  TK_ENTER();
  if (!name || !*name || !action || !access || !command) return PROTK_BAD_INPUTS;
  tk::Command made;
  made.name = name;
  made.action = action;
  made.access = access;
  made.priority = priority;
  made.nonActiveWindows = nonActiveWindows;
  made.accessoryWindows = accessoryWindows;
  tk::Command* held = tk::session().addCommand(std::move(made));
  if (!held) return PROTK_FAILED;
  *command = held;
  return PROTK_OK;
}

ProError ProCmdIconSet(CommandId command, const char* iconFile) {
  TK_ENTER();
  tk::Command* known = registered(command, __func__);
  if (!known || !iconFile) return PROTK_BAD_INPUTS;
  known->icon = iconFile;
  return PROTK_OK;
}

ProError ProCmdDesignate(CommandId command, const char* labelKey, const char* helpKey,
                         const char* description, const wchar_t* messageFile) {
  TK_ENTER();
  tk::Command* known = registered(command, __func__);
  if (!known || !labelKey || !helpKey || !description || !messageFile) return PROTK_BAD_INPUTS;
  known->designated = true;
  known->labelKey = labelKey;
  known->helpKey = helpKey;
  known->description = description;
  known->messageFile = tk::boundedText(messageFile, tk::kTextLimit, __func__, "message file");
  return PROTK_OK;
}
