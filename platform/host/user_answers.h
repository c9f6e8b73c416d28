// The user's side of what the plug-in asks: the answers of the command line turned into what the
// simulated host's scripted user gives (dialog steps, file-box answers, picks), and the names of
// the plug-in's dialogs and components that the user works with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/toolkit/session/session.h"

namespace host {

constexpr const char* kAnimationDialog = "Vistrel_Animation";
constexpr const char* kSettingsDialog = "Vistrel_Settings";
constexpr const char* kExportFinishedDialog = "ExportFinished";
// The settings dialog's buttons that run a transfer: Update, and Render (named "Vistrel_Export").
constexpr const char* kSettingsUpdateButton = "Vistrel_Update";
constexpr const char* kSettingsRenderButton = "Vistrel_Export";

// The settings dialog's values, "quality=0.5,nurbs=off,press=OK", as its steps in order;
// InputError naming the value that is wrong.
tk::DialogScript settingsScript(const std::string& values);

// The animation dialog: the file typed into its panel and Export pressed, or Cancel pressed.
tk::DialogScript framesScript(const FileChoice& frames);

// The finished dialog of Export, as every user answers it: its text read into *shown, then OK.
tk::DialogScript exportFinishedScript(std::wstring* shown);

// The answers of one command, resolved against the open model.
struct SessionAnswers {
  std::optional<tk::FileBoxAnswer> fileBox;
  std::optional<tk::DialogScript> animation;
  std::optional<tk::SimprepAnswer> simprep;
  std::optional<tk::SelectAnswer> select;
  std::optional<tk::DialogScript> settings;
};

// InputError "vistrel_host: ..." for a representation or component path that the open model
// (open; null: none) does not have, and for a file to save in a folder that does not exist,
// which no file box would let the user choose.
SessionAnswers resolveAnswers(const CommandAnswers& answers, ProMdl open);

// A path as the host's file calls take it: a backslash is a separator too.
std::string hostPath(std::string path);

// A component path of ids or model names from top down ("11/21", "WRIST_ASSY/GRIPPER"); a name
// must name exactly one component at its level.
std::vector<int> componentPath(ProMdl top, const std::string& path);

}  // namespace host
