#include "plugin/renderer/LiveTransfer.h"

#include <cstdint>
#include <cstdio>

#include "platform/toolkit/toolkit.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/ModelWalk.h"
#include "plugin/export/OutputPrologue.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "plugin/renderer/RendererConnection.h"
#include "plugin/ui/AnimationDialog.h"

namespace {

constexpr int kMinimumRendererMajor = 5;
constexpr unsigned kLiveSceneId = 1;
constexpr uint32_t kTopGroupFlags = 32768;

// The connected transfer: the header, the top group holding the model, and the end of the
// transfer. One that the renderer did not receive whole does not count as sent: the stamps are
// dropped, so that the next Update sends every visible component whole again.
void sendModel(PluginState& state, const OutputHeader& header, const ModelPrologue& prologue,
               TraversalContext& root) {
  writeOutputHeader(state, header);
  orvScene_target& target = state.sceneTarget;
  target.begin_group(prologue.name);
  target.get_api()->set_flags(kTopGroupFlags);
  exportModelTree(state, prologue.model, prologue.mode, root, prologue.name);
  target.end_group();
  if (!target.close_live()) state.componentVersions.clear();
}

// Whether the user picked the top model itself, so that every component counts as picked.
bool topModelPicked(const PluginState& state) {
  for (int32_t i = 0; i < state.manualSelectionCount; ++i) {
    ProAsmcomppath path{};
    if (ProSelectionAsmcomppathGet(state.manualSelection[i], &path) == PROTK_OK &&
        path.table_num == 0) {
      return true;
    }
  }
  return false;
}

// Update from the current model on, while updateInProgress is set.
void sendUpdate(PluginState& state) {
  ModelPrologue prologue;
  if (!readModelPrologue(state, prologue)) return;

  // The picks of an earlier Update are dropped; in manual mode they come before any choice of
  // representation.
  state.manualSelection = nullptr;
  state.manualSelectionCount = 0;
  if (state.isManualSelection() && prologue.mode == PROTK_MODE_ASSEMBLY) {
    ProSelect("prt_or_asm", -1, nullptr, nullptr, nullptr, nullptr, &state.manualSelection,
              &state.manualSelectionCount);
  }

  ComponentPathMap<ProSimprepAction> simprepActions;
  TraversalContext root;
  root.selected = topModelPicked(state);
  root.simprepActions = &simprepActions;
  if (prologue.mode == PROTK_MODE_ASSEMBLY && !resolveSimprep(prologue.model, root)) return;

  if (!connectSyncoraSession(true, kMinimumRendererMajor, state.lastSyncoraPort, state.sceneTarget,
                             kLiveSceneId)) {
    return;
  }
  sendModel(state, kUpdateHeader, prologue, root);
}

}  // namespace

void updateScene(PluginState& state) {
  if (state.settings.promptForMechanism && !showAnimationDialog(state)) return;
  state.updateInProgress = true;
  sendUpdate(state);
  state.updateInProgress = false;
}

void renderScene(PluginState& state) {
  // A Render carries animation only from a frame file read by its own prompt.
  state.animationTracks.clear();
  if (state.settings.promptForMechanism && !showAnimationDialog(state)) return;

  ModelPrologue prologue;
  if (!readModelPrologue(state, prologue)) return;
  ComponentPathMap<ProSimprepAction> simprepActions;
  TraversalContext root;
  root.selected = false;
  root.simprepActions = &simprepActions;
  if (prologue.mode == PROTK_MODE_ASSEMBLY && !resolveSimprep(prologue.model, root)) return;

  // Cleared before the connection: a failed Render leaves the next Update sending everything.
  state.componentVersions.clear();
  if (!connectSyncoraSession(false, kMinimumRendererMajor, state.lastSyncoraPort, state.sceneTarget,
                             kLiveSceneId)) {
    std::printf("Failed");
    std::fflush(stdout);  // no line end to flush it
    return;
  }
  sendModel(state, kRenderHeader, prologue, root);
}
