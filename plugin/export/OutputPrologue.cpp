/*
 * Holds the output headers as data and turns them into calls on the scene interface.
 * writeOutputHeader goes through one table in order: text lines, load blocks that stay empty, then
 * one block of import options, each value resolved by valueOf and passed in its declared type by
 * setImportOption. readModelPrologue has to run first, since it sets the state's meterScale, which
 * the header then writes as meter_scale.
 */
#include "plugin/export/OutputPrologue.h"

#include <cstdint>

#include "plugin/core/PluginState.h"
#include "plugin/export/Cameras.h"

// ---- Header tables ----

const OutputHeader kSceneFileHeader = {
    {
        {"//---orvane:zun:7---\n", "//---orvane:zun:5---\n"},
        {"//---import:zun:1---\n"},
        {"//---id:1---\n"},
        {"// This is a Vistrel scene file\n\n"},
    },
    {"orvgeometry_nurbs.so"},
    {
        {"import_mode", PT_BOOL, ImportValue::on},
        {"import_merge_groups", PT_BOOL, ImportValue::off},
        {"import_merge_objects", PT_BOOL, ImportValue::off},
        {"import_keep_original", PT_BOOL, ImportValue::on},
        {"import_adjust_environment", PT_BOOL, ImportValue::on},
        {"import_adjust_camera", PT_BOOL, ImportValue::on},
        {"import_up_vector", PT_INT, ImportValue::upAxis},
        {"meter_scale", PT_FLOAT, ImportValue::meterScale},
        {"ext", PT_BOOL, ImportValue::off},
    },
};

// The live transfers write neither the id line nor the exact surfaces' load block.
const OutputHeader kRenderHeader = {
    {
        {"//---orvane:zun:7---\n", "//---orvane:zun:4---\n"},
        {"//---import:zun:1---\n"},
        {"// This is a Vistrel scene file\n\n"},
    },
    {},
    {
        {"import_mode", PT_BOOL, ImportValue::on},
        {"import_merge_groups", PT_BOOL, ImportValue::off},
        {"import_merge_objects", PT_BOOL, ImportValue::off},
        {"import_adjust_environment", PT_BOOL, ImportValue::on},
        {"import_keep_original", PT_BOOL, ImportValue::on},
        {"import_up_vector", PT_INT, ImportValue::upAxis},
        {"meter_scale", PT_FLOAT, ImportValue::meterScale},
        {"ext", PT_BOOL, ImportValue::off},
    },
};

// Update's first line is the same whether exact surfaces are on or not.
const OutputHeader kUpdateHeader = {
    {
        {"//---orvane:zun:7---\n"},
        {"//---import:zun:1---\n"},
        {"// This is a Vistrel scene file\n\n"},
    },
    {},
    {
        {"import_mode", PT_BOOL, ImportValue::on},
        {"import_merge_groups", PT_BOOL, ImportValue::off},
        {"import_merge_objects", PT_BOOL, ImportValue::off},
        {"import_adjust_environment", PT_BOOL, ImportValue::on},
        {"import_adjust_camera", PT_BOOL, ImportValue::off},
        {"import_keep_original", PT_BOOL, ImportValue::on},
        {"import_up_vector", PT_INT, ImportValue::upAxis},
        {"meter_scale", PT_FLOAT, ImportValue::meterScale},
        {"ext", PT_BOOL, ImportValue::off},
    },
};

namespace {

// A double carries both the integer options and the fractional scale until setImportOption narrows
// it. off leaves the switch and shares the final 0 with any value outside the enumerators.
double valueOf(const PluginState& state, ImportValue value) {
  switch (value) {
    case ImportValue::on:
      return 1;
    case ImportValue::upAxis:
      return state.settings.upAxis;
    case ImportValue::meterScale:
      return state.meterScale;
    case ImportValue::off:
      break;
  }
  return 0;
}

void setImportOption(orvScene_api* api, const ImportOption& option, double value) {
  if (option.type == PT_FLOAT) {
    const float number = static_cast<float>(value);
    api->set_param(option.name, option.type, &number);
  } else {
    const int32_t number = static_cast<int32_t>(value);
    api->set_param(option.name, option.type, &number);
  }
}

}  // namespace

void writeOutputHeader(PluginState& state, const OutputHeader& header) {
  orvScene_api* api = state.sceneTarget.get_api();
  const bool nurbs = state.settings.includeNURBS;
  // The text is an argument of "%s", not the format, so a percent sign in a table would print as
  // it stands.
  for (const HeaderLine& line : header.lines)
    api->print_text("%s", !nurbs && line.textWithoutNurbs ? line.textWithoutNurbs : line.text);
  // Depends on the table alone: a load listed there is written with includeNURBS off as well.
  for (const char* load : header.emptyLoads) {
    api->begin_load(load);
    api->end_load();
  }
  api->begin_load("orvrtopt.so");
  for (const ImportOption& option : header.importOptions)
    setImportOption(api, option, valueOf(state, option.value));
  api->end_load();
}

// ---- Model prologue ----

bool readModelPrologue(PluginState& state, ModelPrologue& prologue) {
  // Returning here leaves meterScale as it was, so a caller must stop before writing a header, as
  // exportScene does.
  if (ProMdlCurrentGet(&prologue.model) != PROTK_OK) return false;
  ProMdlNameGet(prologue.model, prologue.wideName);
  ProModeCurrentGet(&prologue.mode);
  // The terminator takes one byte of the buffer, so at most 259 bytes of name remain.
  narrowAnsiName(prologue.wideName, PROTK_NAME_SIZE, prologue.name, kTopModelNameBytes);
  state.meterScale = state.computeMeterScale(prologue.model);
  return true;
}
