/*
 * Gives dialogs grid placements that differ only in cell and width, and texts looked up by key.
 */
#include "plugin/ui/DialogToolkit.h"

GridPlacement gridPlacement(int32_t row, int32_t column, int32_t horizontalCells) {
  return GridPlacement{row, column, horizontalCells, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1};
}

MessageText::MessageText(const char* key) : text{} {
  ProMessageToBuffer(text, L"vistrel_msg.txt", key);
}
