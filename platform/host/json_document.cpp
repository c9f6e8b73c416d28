/*
 * Reads a file into memory up to a size bound and turns text into a JSON value, with failures
 * reported as an InputError that names the file. Text passes through a bracket count first and
 * then the parser. Only when the parser discards it is the same text parsed again, event by event,
 * to learn the offset and the reason, which become a line and column for the message.
 */
#include "platform/host/json_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host/input_error.h"

namespace host {

namespace {

using nlohmann::json;

std::string place(std::string_view text, size_t offset, const std::string& fileName) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return fileName + ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// The parser keeps no stack of its own for nesting, but whatever walks the document afterwards
// may: the brackets outside strings are counted first.
void checkDepth(std::string_view text, const std::string& fileName) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The 64th open level still passes; the 65th bracket throws, and the message points at that
      // bracket.
      if (++depth > kMaxJsonDepth)
        throw InputError(place(text, i, fileName) + ": nested deeper than " +
                         std::to_string(kMaxJsonDepth) + " levels");
    } else if (c == ']' || c == '}') {
      // Kinds of brackets are not matched and depth may fall below zero: such text is not valid
      // JSON, and the parser stops at the wrong bracket.
      --depth;
    }
  }
}

// The parser's reason without its own prefix and position ("[json.exception.parse_error.101]
// parse error at line 1, column 5: ...").
std::string reasonOf(const std::string& what) {
  std::string reason = what;
  if (reason.rfind("[json.exception.", 0) == 0) {
    const size_t end = reason.find("] ");
    if (end != std::string::npos) reason.erase(0, end + 2);
  }
  // A message without this prefix, such as one about a number out of range, loses only its
  // bracketed tag.
  if (reason.rfind("parse error", 0) == 0) {
    const size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
  }
  return reason;
}

// Finds where and why a document failed to parse; every other event is let through.
class FirstError : public json::json_sax_t {
 public:
  size_t offset = 0;
  std::string reason = "not a JSON document";

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // position counts the characters read, the offending one included.
    offset = position > 0 ? position - 1 : 0;
    // The error object belongs to the parser, so its text is copied out before the parse ends.
    reason = reasonOf(error.what());
    return false;
  }
};

}  // namespace

// The file handle closes on every way out, the throws included.
std::string readBoundedFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw InputError(path + ": cannot be read: " + std::strerror(errno));
  std::string content;
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    // Checked before the chunk is added, so content never grows past the bound; a file of exactly
    // that size is accepted.
    if (content.size() + got > kMaxJsonFileSize)
      throw InputError(path + ": larger than " + std::to_string(kMaxJsonFileSize >> 20) + " MiB");
    content.append(chunk, got);
  }
  // fread returns 0 both at the end of the file and on an error; without this test a partly read
  // file would pass as whole.
  if (std::ferror(file.get())) throw InputError(path + ": cannot be read: " + std::strerror(errno));
  return content;
}

json parseJsonDocument(std::string_view text, const std::string& fileName) {
  checkDepth(text, fileName);
  // With exceptions off, a syntax error gives a discarded value. The valid document "null" is not
  // discarded and is returned like any other.
  json document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!document.is_discarded()) return document;
  FirstError error;
  json::sax_parse(text.begin(), text.end(), &error);
  throw InputError(place(text, error.offset, fileName) + ": " + error.reason);
}

}  // namespace host
