#pragma once
// The Windows and C-runtime names that the plug-in calls. On Windows they are the system's own;
// on this machine the stand-in in platform/win32 provides them, each group of functions in its
// own header.

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#else
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_crt.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_library.h"
#include "platform/win32/win32_locale.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_types.h"
#endif
