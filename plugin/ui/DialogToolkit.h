#pragma once
// How the plug-in's dialogs use the host's dialog toolkit: every component is placed with the
// same grid values, and every text comes from the plug-in's message file.

#include <cstdint>

#include "platform/toolkit/toolkit.h"

// Attached on all four sides, resizable both ways, host-chosen offsets; one cell high.
GridPlacement gridPlacement(int32_t row, int32_t column, int32_t horizontalCells = 1);

// The text of key in "vistrel_msg.txt", in a buffer of the host's message line. The host leaves
// the buffer empty for a key it does not know.
struct MessageText {
  explicit MessageText(const char* key);
  ProLine text;
};
