#pragma once
// The Windows and C-runtime names that the plug-in calls. On Windows they are the system's own;
// on this machine the stand-in in platform/win32 provides them, each group of functions in its
// own header.

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cwchar>
#else
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_crt.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_types.h"
#endif
