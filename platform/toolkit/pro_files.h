// The host's file boxes.
#pragma once

#include "platform/toolkit/pro_types.h"

// Asks the user for a file. The two shortcut lists may be null. On PROTK_OK the chosen path is in
// result; PROTK_CANCELLED when the user cancelled (result untouched).
ProError ProFileSave(const wchar_t* title, const wchar_t* filter, ProPath* shortcutFolders,
                     ProName* shortcutNames, const wchar_t* startFolder, const wchar_t* startName,
                     ProPath result);
ProError ProFileOpen(const wchar_t* title, const wchar_t* filter, ProPath* shortcutFolders,
                     ProName* shortcutNames, const wchar_t* startFolder, const wchar_t* startName,
                     ProPath result);
