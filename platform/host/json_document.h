// Reading a JSON document within bounds: the size of its file, the depth of its nesting, and
// syntax errors that name the line and column.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace host {

constexpr size_t kMaxJsonFileSize = size_t(256) << 20;  // 256 MiB
// Deeper nesting than any model file needs; checked before the parser sees the text.
constexpr int kMaxJsonDepth = 64;

// The whole file; InputError when it cannot be read or holds more than kMaxJsonFileSize bytes.
std::string readBoundedFile(const std::string& path);

// The document in text; InputError "FILE:LINE:COLUMN: what" for a syntax error, a number out of
// range or nesting deeper than kMaxJsonDepth.
nlohmann::json parseJsonDocument(std::string_view text, const std::string& fileName);

}  // namespace host
