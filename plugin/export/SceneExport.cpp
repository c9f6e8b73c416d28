#include "plugin/export/SceneExport.h"

#include <cstdint>
#include <cstdio>

#include "platform/toolkit/toolkit.h"
#include "platform/win32/win32.h"
#include "plugin/core/ComponentPathMap.h"
#include "plugin/core/PluginState.h"
#include "plugin/export/ModelWalk.h"
#include "plugin/export/SimplifiedRepresentation.h"
#include "plugin/ui/AnimationDialog.h"
#include "scene/orvScene_api_file.h"

namespace {

constexpr int kNarrowNameSize = 260;

void writeHeader(orvScene_api& api, bool includeNURBS) {
  api.print_text(includeNURBS ? "//---orvane:zun:7---\n" : "//---orvane:zun:5---\n");
  api.print_text("//---import:zun:1---\n");
  api.print_text("//---id:1---\n");
  api.print_text("// This is a Vistrel scene file\n\n");
}

// The renderer's import options for a scene file.
void writeImportOptions(orvScene_api& api, int32_t upAxis, float meterScale) {
  const int32_t on = 1;
  const int32_t off = 0;
  api.begin_load("orvrtopt.so");
  api.set_param("import_mode", PT_BOOL, &on);
  api.set_param("import_merge_groups", PT_BOOL, &off);
  api.set_param("import_merge_objects", PT_BOOL, &off);
  api.set_param("import_keep_original", PT_BOOL, &on);
  api.set_param("import_adjust_environment", PT_BOOL, &on);
  api.set_param("import_adjust_camera", PT_BOOL, &on);
  api.set_param("import_up_vector", PT_INT, &upAxis);
  api.set_param("meter_scale", PT_FLOAT, &meterScale);
  api.set_param("ext", PT_BOOL, &off);
  api.end_load();
}

}  // namespace

bool exportScene(PluginState& state) {
  if (state.settings.promptForMechanism && !showAnimationDialog(&state)) return false;
  if (state.settings.exportPath.empty()) return false;

  ProMdl model = nullptr;
  if (ProMdlCurrentGet(&model) != PROTK_OK) return false;
  ProName wideName = {};
  ProMdlNameGet(model, wideName);
  int mode = PROTK_MODE_NONE;
  ProModeCurrentGet(&mode);
  char name[kNarrowNameSize] = {};
  WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, wideName, -1, name, kNarrowNameSize, nullptr,
                      nullptr);

  state.meterScale = state.computeMeterScale(model);

  ComponentPathMap<ProSimprepAction> simprepActions;
  TraversalContext root;
  root.simprepActions = &simprepActions;
  root.selected = false;
  if (mode == PROTK_MODE_ASSEMBLY && !resolveSimprep(model, root)) return false;

  // Cleared before the file is opened: a failed export leaves the next Update sending everything.
  state.componentVersions.clear();

  orvScene_target& target = state.sceneTarget;
  target.file = _wfopen(state.settings.exportPath.c_str(), L"wb+");
  if (!target.file) return false;
  target.api = new orvScene_api_file(target.file, true);

  writeHeader(*target.api, state.settings.includeNURBS);
  target.api->begin_load("orvgeometry_nurbs.so");
  target.api->end_load();
  writeImportOptions(*target.api, state.settings.upAxis, state.meterScale);

  target.begin_group(name);
  exportModelTree(state, model, mode, root, name);
  target.end_group();

  // The writer flushes as it goes, so a full disk shows as an error on the stream by now.
  const bool written = std::fflush(target.file) == 0 && !std::ferror(target.file);
  delete target.api;  // closes the file
  target.api = nullptr;
  target.file = nullptr;
  return written;
}
