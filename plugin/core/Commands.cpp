/*
 * One table drives the registration: a first pass over it gives the host each action and has the
 * command's id stored, a second attaches the texts to those ids. When the host later calls an
 * action, it fetches the process's PluginState itself, as nothing the host passes is used.
 * Settings, Render and Update hand that state straight to a single function, while Export first
 * asks for a file and stores its path.
 */
#include "plugin/core/Commands.h"

#include <iterator>

#include "plugin/core/PluginState.h"
#include "plugin/export/SceneExport.h"
#include "plugin/renderer/LiveTransfer.h"
#include "plugin/ui/ExportFinishedDialog.h"
#include "plugin/ui/FileBoxStart.h"
#include "plugin/ui/SettingsDialog.h"

namespace {

// What the host is given for every command: its priority and its two window flags.
constexpr int kCommandPriority = 2;
constexpr int kNonActiveWindows = 1;
constexpr int kAccessoryWindows = 0;

struct CommandEntry {
  const char* name;
  ProCmdAction action;
  // A pointer to member, since the table is constant and the state is known only at registration:
  // state.*command.id picks the field, exportCommandId for the "Vistrel Export" row.
  CommandId PluginState::*id;
  const char* icon;
  const char* labelKey;
  const char* helpKey;
  const char* description;
};

constexpr CommandEntry kCommands[] = {
    {"Vistrel Settings", onSettingsCommand, &PluginState::settingsCommandId, "vt_settings.gif",
     "vistrelSettings", "vistrelSettingsHelp", "Vistrel settings"},
    {"Vistrel Render", onRenderCommand, &PluginState::renderCommandId, "vt_render.gif",
     "vistrelRender", "vistrelRenderHelp", "Vistrel render"},
    {"Vistrel Export", onExportCommand, &PluginState::exportCommandId, "vt_export.gif",
     "vistrelExport", "vistrelExportHelp", "Vistrel export"},
    {"Vistrel Update", onUpdateCommand, &PluginState::updateCommandId, "vt_update.gif",
     "vistrelUpdate", "vistrelUpdateHelp", "Vistrel update"},
};

}  // namespace

void registerCommands(PluginState& state) {
  for (const CommandEntry& command : kCommands) {
    ProCmdActionAdd(command.name, command.action, kCommandPriority, commandAccess,
                    kNonActiveWindows, kAccessoryWindows, &(state.*command.id));
    ProCmdIconSet(state.*command.id, command.icon);
  }
  for (const CommandEntry& command : kCommands) {
    ProCmdDesignate(state.*command.id, command.labelKey, command.helpKey, command.description,
                    L"vistrel_msg.txt");
  }
}

int commandAccess(int) { return PROTK_ACCESS_AVAILABLE; }

int onSettingsCommand(CommandId, void*) {
  showSettingsDialog(*PluginState::instance());
  return 0;
}

int onRenderCommand(CommandId, void*) {
  renderScene(*PluginState::instance());
  return 0;
}

int onUpdateCommand(CommandId, void*) {
  updateScene(*PluginState::instance());
  return 0;
}

int onExportCommand(CommandId, void*) {
  // A reference to the shared state, so the path stored below outlasts the command; getSettings()
  // returns only a copy.
  PluginState& state = *PluginState::instance();
  const FileBoxStart start = fileBoxStart(state.getSettings().exportPath);
  // Only a chosen file counts: after a failure the buffer may hold anything or nothing.
  ProPath chosen = {};
  if (ProFileSave(L"Save as vrz", L"*.vrz", nullptr, nullptr, start.folder, start.name, chosen) !=
      PROTK_OK) {
    return 0;
  }
  // Ends the text inside the array even if the host filled every element, since the assignment
  // below reads up to the first null.
  chosen[std::size(chosen) - 1] = L'\0';
  // Must come before exportScene, which is passed the state and no path.
  state.settings.exportPath = chosen;

  // The settings are saved with the chosen file whatever the export wrote.
  showExportFinishedDialog(exportScene(state));
  state.saveSettings();
  return 0;
}
