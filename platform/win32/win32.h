#pragma once
// The Windows and C-runtime names that the plug-in calls. On this machine the stand-in in
// platform/win32 provides them; each group of functions has its own header.

#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_crt.h"
#include "platform/win32/win32_library.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_types.h"
