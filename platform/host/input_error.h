// Bad input from the user: a command line, or a file named on it, that the host cannot take. The
// message is complete (it names the file and the place) and is shown as it is.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace host {

struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A text of the input in double quotes for a message, its control characters escaped, so that
// the message stays one line whatever the text holds.
inline std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace host
