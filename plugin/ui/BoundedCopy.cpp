#include "plugin/ui/BoundedCopy.h"

#include <cwchar>

namespace {

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

size_t copyBounded(std::wstring_view text, wchar_t* buffer, size_t size) {
  if (size == 0) return 0;
  size_t length = text.size();
  if (length > size - 1) {
    length = size - 1;
    // Where wide characters are UTF-16, the cut must not leave half a pair behind.
    if (length > 0 && isHighSurrogate(text[length - 1])) --length;
  }
  std::wmemcpy(buffer, text.data(), length);
  buffer[length] = L'\0';
  return length;
}
