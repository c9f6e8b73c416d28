#pragma once
// What every output writes at its start: its header, the lines and the renderer's import options
// as one table per output written by one function, and the model prologue, the model open in the
// host as every output starts from it.

#include <vector>

#include "platform/toolkit/toolkit.h"
#include "plugin/export/NarrowNames.h"
#include "scene/orvScene_api.h"

class PluginState;

// ---- Header tables ----

// One print_text line. The first line of an output may depend on whether exact surfaces are on.
struct HeaderLine {
  const char* text;
  const char* textWithoutNurbs = nullptr;  // null: text, whatever includeNURBS says
};

// Where the value of an import option comes from.
enum class ImportValue { off, on, upAxis, meterScale };

// One set_param of the "orvrtopt.so" load block.
struct ImportOption {
  const char* name;
  orvParamType type;  // PT_BOOL or PT_INT (a 32-bit integer), or PT_FLOAT
  ImportValue value;
};

struct OutputHeader {
  std::vector<HeaderLine> lines;        // in order
  std::vector<const char*> emptyLoads;  // load blocks opened and closed at once, after the lines
  std::vector<ImportOption> importOptions;  // in order
};

// The header of the scene file that Export writes, and of the live transfers of Render and
// Update.
extern const OutputHeader kSceneFileHeader;
extern const OutputHeader kRenderHeader;
extern const OutputHeader kUpdateHeader;

// Writes the header's lines, its empty load blocks, then the "orvrtopt.so" load block with its
// import options, whose values come from the state's settings and meterScale.
void writeOutputHeader(PluginState& state, const OutputHeader& header);

// ---- Model prologue ----

struct ModelPrologue {
  ProMdl model = nullptr;
  ProName wideName = {};
  char name[kTopModelNameBytes] = {};  // the wide name in the ANSI code page
  int mode = PROTK_MODE_NONE;          // the host mode
};

// The current model, its name and the host mode, and the state's meterScale set from the model's
// length unit. False, with nothing read after it, when no model is open.
bool readModelPrologue(PluginState& state, ModelPrologue& prologue);
