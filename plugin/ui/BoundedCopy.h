#pragma once
// Wide texts copied into the fixed buffers the host takes.

#include <cstddef>
#include <string_view>

// Copies as much of text as fits into buffer (size characters, terminator included) and
// terminates it. A cut never splits a UTF-16 surrogate pair. Returns the characters copied.
size_t copyBounded(std::wstring_view text, wchar_t* buffer, size_t size);
