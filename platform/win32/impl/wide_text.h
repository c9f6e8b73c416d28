#pragma once
// UTF-8 and UTF-16 to and from the 32-bit wide strings of this machine.

#include <string>

namespace vistrel_win32 {

// Malformed sequences become U+FFFD.
std::wstring decodeUtf8(const char* data, size_t size);
std::wstring decodeUtf16le(const char* data, size_t size);

// False when the text holds a surrogate or a value beyond U+10FFFF.
bool encodeUtf8(const std::wstring& text, std::string& out);

}  // namespace vistrel_win32
