#include "plugin/export/NarrowNames.h"

#include <cwchar>

#include "platform/win32/win32.h"

// ---- The ANSI code page: the top model and the saved views ----

void narrowAnsiName(const wchar_t* wide, int capacity, char* narrow, int size) {
  int length = static_cast<int>(wcsnlen(wide, static_cast<size_t>(capacity)));
  int bytes = 0;
  while (length > 0 && (bytes = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, wide, length, narrow,
                                                    size - 1, nullptr, nullptr)) == 0)
    --length;
  narrow[bytes] = '\0';
}

// ---- The host's conversion: every other model name ----

void narrowModelName(ProMdl model, char (&name)[PROTK_NAME_SIZE]) {
  ProName wideName = {};
  ProMdlNameGet(model, wideName);
  ProWstringNarrowCopy(name, wideName);
}
