/*
 * Reads a message file whole into memory and turns its text into a map from key to wide string.
 * Reading and parsing are separate steps, joined by the byte string passed between them. Parsing
 * does not stop at a bad line: it notes the line and goes on.
 */
#include "platform/toolkit/impl/tk_message_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/toolkit/session/session_utf8.h"

namespace tk {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool isKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (isSpace(c) || c == '#' || c == '=') return false;
  return true;
}

}  // namespace

MessageFile parseMessageFile(std::string_view content) {
  MessageFile file;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    content.remove_prefix(kByteOrderMark.size());
  int number = 0;
  size_t start = 0;
  // With <= the last line is read even without a line end. Text ending in a line end, and empty
  // text, give one more empty line, which is skipped.
  while (start <= content.size()) {
    size_t end = std::min(content.find('\n', start), content.size());
    std::string_view line = trim(content.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') continue;
    size_t equals = line.find('=');
    std::string_view key = trim(line.substr(0, equals));
    // Without an equals sign, key is the whole trimmed line, so npos must be tested before equals
    // + 1 is used.
    if (equals == std::string_view::npos || !isKey(key)) {
      file.malformedLines.push_back(number);
      continue;
    }
    std::string_view raw = trim(line.substr(equals + 1));
    // Quotes go after trimming, so they keep outer spaces of a text. The size test leaves a lone
    // quote as it is.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
      raw = raw.substr(1, raw.size() - 2);
    std::wstring text = decodeUtf8(raw);
    // The first text of a key stays; a later one is dropped and its key noted.
    if (!file.texts.emplace(std::string(key), std::move(text)).second)
      file.repeatedKeys.emplace_back(key);
  }
  return file;
}

std::optional<std::string> readMessageFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!stream) return std::nullopt;
  std::string content;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) {
    if (content.size() + got > kMaxMessageFileBytes) return std::nullopt;
    content.append(chunk, got);
  }
  if (std::ferror(stream.get())) return std::nullopt;
  return content;
}

}  // namespace tk
