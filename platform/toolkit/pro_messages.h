// Texts of the application's message file.
#pragma once

#include "platform/toolkit/pro_types.h"

// Fills buffer with the text of key from the named message file in the application's text
// directory, cut to fit a ProLine. PROTK_NOT_FOUND for an unknown key or file (buffer emptied).
ProError ProMessageToBuffer(ProLine buffer, const wchar_t* messageFile, const char* key);
