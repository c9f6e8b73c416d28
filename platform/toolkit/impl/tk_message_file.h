// The application's message file: one "key = text" per line, UTF-8 (docs/message-file.md).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct MessageFile {
  std::map<std::string, std::wstring> texts;
  std::vector<int> malformedLines;        // 1-based numbers of lines that are neither blank,
                                          // a comment nor a message
  std::vector<std::string> repeatedKeys;  // keys met again after their first line
};

MessageFile parseMessageFile(std::string_view content);

// Files larger than this are not read.
constexpr size_t kMaxMessageFileBytes = 1 << 20;

// The file's content, or none when it cannot be read or is too large.
std::optional<std::string> readMessageFile(const std::string& path);

}  // namespace tk
