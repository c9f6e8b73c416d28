#pragma once
// Narrow names: the host's wide names as the narrow texts that name the scene's groups, objects,
// materials and cameras. Two rules: the system's ANSI code page for the top model's name (its top
// group and the group of its own surfaces) and for the saved views' names; the host's own
// conversion for every other model name (the groups of components, everything inside a part's
// group and the part-name prefix of material names).

#include "platform/toolkit/toolkit.h"

// ---- The ANSI code page: the top model and the saved views ----

// The buffer sizes of the two ANSI names, in bytes.
constexpr int kTopModelNameBytes = 260;
constexpr int kViewNameBytes = 128;

// wide, up to its terminator and at most capacity characters, in the ANSI code page into the
// size bytes of narrow, terminated. A code page of several bytes per character may need more than
// the buffer holds: characters are then dropped from the end until the rest fits.
void narrowAnsiName(const wchar_t* wide, int capacity, char* narrow, int size);

// ---- The host's conversion: every other model name ----

// The name of model, narrowed by ProWstringNarrowCopy; a name longer than the buffer is cut at a
// character boundary.
void narrowModelName(ProMdl model, char (&name)[PROTK_NAME_SIZE]);
