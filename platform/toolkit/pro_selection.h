// Interactive selection of components in the model open in the host's window.
#pragma once

#include "platform/toolkit/pro_types.h"

// Lets the user pick up to maxCount items (-1: no limit) of the kinds that filter names; only
// "prt_or_asm" (parts and sub-assemblies, or the top model itself) is known. The four pointers
// in between (initial selection, selection functions, environment, action data) must be null.
// On success *selections is a host array of *count selections that stays the host's: the caller
// never frees it. A cancelled pick returns PROTK_CANCELLED and writes neither output.
ProError ProSelect(const char* filter, int maxCount, ProSelection* initial, void* functions,
                   void* environment, void* actionData, ProSelection** selections, int* count);

// The component path of a picked item from the top model (length 0: the top model itself).
ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path);
