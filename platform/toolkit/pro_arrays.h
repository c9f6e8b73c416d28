// Toolkit arrays and host strings: allocated by the host, freed through the host's functions.
#pragma once

#include <cstddef>

#include "platform/toolkit/pro_types.h"

// A new array of count elements of elementSize bytes each, zero-filled; growBy is a sizing hint.
ProError ProArrayAlloc(int count, int elementSize, int growBy, void** array);
// The number of elements of a toolkit array.
ProError ProArraySizeGet(const void* array, int* count);
// Frees the array and sets the pointer to null.
ProError ProArrayFree(void** array);

// Typed arrays (double*, ProVector* ...) go through the same functions.
template <class T>
inline ProError ProArrayAlloc(int count, int elementSize, int growBy, T** array) {
  return ProArrayAlloc(count, elementSize, growBy, reinterpret_cast<void**>(array));
}
template <class T>
inline ProError ProArrayFree(T** array) {
  return ProArrayFree(reinterpret_cast<void**>(array));
}

// Frees a wide string that a host function handed out.
ProError ProWstringFree(wchar_t* string);
// Frees an array of count narrow strings that a host function handed out.
ProError ProStringarrayFree(char** array, int count);

// The host's own wide-to-narrow conversion (UTF-8). The result is cut at a character boundary so
// that it fits the buffer, terminator included.
ProError ProWstringNarrowCopyN(char* narrow, size_t narrowSize, const wchar_t* wide);
template <size_t N>
inline ProError ProWstringNarrowCopy(char (&narrow)[N], const wchar_t* wide) {
  return ProWstringNarrowCopyN(narrow, N, wide);
}
