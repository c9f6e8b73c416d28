/*
 * Reads caller-supplied wide text without running past its capacity, reporting a missing
 * terminator as a session fault.
 */
#include "platform/toolkit/tk_text.h"

#include "platform/toolkit/session.h"


namespace tk {

std::wstring boundedText(const wchar_t* text, size_t capacity, const char* function,
                         const char* what) {
  if (!text) return std::wstring();
  size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  // With capacity 4, "abcd" is reported yet still returned whole, while "abc" passes.
  if (length == capacity)
    session().reportFault(std::string(function) + ": " + what + " not terminated within " +
                          std::to_string(capacity) + " characters");
  return std::wstring(text, length);
}

}  // namespace tk
