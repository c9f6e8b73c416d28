#pragma once
// The wide-character file and string functions of the Windows C runtime.

#include <cstddef>
#include <cstdio>

typedef int errno_t;
typedef size_t rsize_t;

extern "C" {
// A backslash in a path is a separator; the path reaches the file system as UTF-8.
FILE* _wfopen(const wchar_t* filename, const wchar_t* mode);
errno_t _wfopen_s(FILE** pFile, const wchar_t* filename, const wchar_t* mode);

// On a bad argument the destination is emptied and EINVAL or ERANGE returned.
errno_t wcscpy_s(wchar_t* dest, rsize_t destSize, const wchar_t* src);
errno_t wcscat_s(wchar_t* dest, rsize_t destSize, const wchar_t* src);
}
