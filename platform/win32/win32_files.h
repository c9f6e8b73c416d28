#pragma once
// The Windows and C-runtime calls with which a file is replaced whole: a temporary file beside it,
// named after the process, is flushed to the disk and then moved over it, or removed.

#include <cstdio>

#include "platform/win32/win32_types.h"

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

extern "C" {
// The C runtime's descriptor of a stream, and the flush of its written data to the disk: 0, or
// -1 with errno set.
int _fileno(FILE* stream);
int _commit(int fd);

// 0 when the file was removed, else -1 with errno set.
int _wremove(const wchar_t* path);

int _getpid(void);

// Renames existing to newName in one step; with MOVEFILE_REPLACE_EXISTING over a file of that
// name, which a reader then sees whole, old or new. MOVEFILE_WRITE_THROUGH returns only once the
// move is on the disk. A read-only file is not replaced, as on Windows. Paths as _wfopen takes
// them.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags);
}
