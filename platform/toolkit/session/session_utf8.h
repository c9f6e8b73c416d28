// UTF-8, the host's narrow encoding, to and from wide strings; the host simulator reads its files
// through them too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tk {

// Malformed sequences become U+FFFD.
std::wstring decodeUtf8(std::string_view text);
// Characters that are no Unicode scalar value become '?'.
std::string encodeUtf8(std::wstring_view text);
// Writes as many whole characters of text as fit into out together with the terminator.
// Returns false when text was cut.
bool encodeUtf8Bounded(std::wstring_view text, char* out, size_t outSize);

}  // namespace tk
