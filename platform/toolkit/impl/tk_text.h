// Reading the wide texts the plug-in passes in, never past their buffers.
#pragma once

#include <cstddef>
#include <string>

namespace tk {

// Texts that come from literals or from buffers the toolkit does not know are read at most this
// far.
constexpr size_t kTextLimit = 4096;

// The text in a buffer of `capacity` characters (null: empty). A text not terminated within the
// buffer is a fault reported on behalf of function, and is read only up to the buffer's end.
std::wstring boundedText(const wchar_t* text, size_t capacity, const char* function,
                         const char* what);

// The host's copy of a text into a buffer of `capacity` characters (at least 1): as much as fits
// before the terminator.
void copyText(const std::wstring& text, wchar_t* buffer, size_t capacity);

}  // namespace tk
