#include "plugin/export/SceneExport.h"

#include <cstdio>

#include "platform/toolkit/toolkit.h"
#include "platform/win32/win32.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/ModelWalk.h"
#include "plugin/export/OutputPrologue.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "plugin/ui/AnimationDialog.h"
#include "scene/orvScene_api_file.h"

bool exportScene(PluginState& state) {
  if (state.settings.promptForMechanism && !showAnimationDialog(state)) return false;
  if (state.settings.exportPath.empty()) return false;

  ModelPrologue prologue;
  if (!readModelPrologue(state, prologue)) return false;

  ComponentPathMap<ProSimprepAction> simprepActions;
  TraversalContext root;
  root.simprepActions = &simprepActions;
  root.selected = false;
  if (prologue.mode == PROTK_MODE_ASSEMBLY && !resolveSimprep(prologue.model, root)) return false;

  // Cleared before the file is opened: a failed export leaves the next Update sending everything.
  state.componentVersions.clear();

  orvScene_target& target = state.sceneTarget;
  target.file = _wfopen(state.settings.exportPath.c_str(), L"wb+");
  if (!target.file) return false;
  target.api = new orvScene_api_file(target.file, true);

  writeOutputHeader(state, kSceneFileHeader);
  target.begin_group(prologue.name);
  exportModelTree(state, prologue.model, prologue.mode, root, prologue.name);
  target.end_group();

  // The writer flushes as it goes, so a full disk shows as an error on the stream by now.
  const bool written = std::fflush(target.file) == 0 && !std::ferror(target.file);
  delete target.api;  // closes the file
  target.api = nullptr;
  target.file = nullptr;
  return written;
}
