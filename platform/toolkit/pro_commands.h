// Commands: actions the plug-in registers with the host by name, each with an icon and texts,
// which the host runs when the user chooses them.
#pragma once

#include "platform/toolkit/pro_types.h"

// A command's action. The host passes the command's own id and data of its own (null in the
// stand-in); what the action returns is the host's to ignore.
typedef int (*ProCmdAction)(CommandId command, void* hostData);
// Asked by the host before it runs the command. mode says what the host asks about (the stand-in
// passes 0: whether the command may run now); the answer is an access state.
typedef int (*ProCmdAccess)(int mode);

// The access state under which the host runs a command; with any other answer it does not.
constexpr int PROTK_ACCESS_AVAILABLE = 3;

// Registers the action under name (narrow) and writes its id into *command. priority and the two
// window flags are the host's: the stand-in keeps them as given. A name that is already
// registered, or a null name, action, access function or id, fails and writes no id.
ProError ProCmdActionAdd(const char* name, ProCmdAction action, int priority, ProCmdAccess access,
                         int nonActiveWindows, int accessoryWindows, CommandId* command);
// The command's icon, an image file in the application's resource directory.
ProError ProCmdIconSet(CommandId command, const char* iconFile);
// The command's label and help texts, by their keys in the message file, and a description.
ProError ProCmdDesignate(CommandId command, const char* labelKey, const char* helpKey,
                         const char* description, const wchar_t* messageFile);
