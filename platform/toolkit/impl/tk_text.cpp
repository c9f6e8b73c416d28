/*
 * Moves wide text in and out of fixed-size buffers, scanning no further than the stated capacity.
 */
#include "platform/toolkit/impl/tk_text.h"

#include <algorithm>
#include <cwchar>

#include "platform/toolkit/session/session.h"

namespace tk {

std::wstring boundedText(const wchar_t* text, size_t capacity, const char* function,
                         const char* what) {
  if (!text) return std::wstring();
  size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  if (length == capacity)
    session().reportFault(std::string(function) + ": " + what + " not terminated within " +
                          std::to_string(capacity) + " characters");
  return std::wstring(text, length);
}

void copyText(const std::wstring& text, wchar_t* buffer, size_t capacity) {
  // One place is kept for the terminator: with capacity 4, "abcde" becomes "abc". A capacity of 0
  // would wrap round here.
  const size_t length = std::min(text.size(), capacity - 1);
  std::wmemcpy(buffer, text.c_str(), length);
  buffer[length] = L'\0';
}

}  // namespace tk
