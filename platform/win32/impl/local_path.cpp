/*
 * Swaps separators in a wide copy, then encodes that; C:\a gives C:/a, drive kept.
 */
#include "platform/win32/impl/local_path.h"

#include "platform/win32/impl/wide_text.h"

namespace vistrel_win32 {

bool toLocalPath(const wchar_t* path, std::string& out) {
  // A null path is undefined here, so callers test for it first.
  std::wstring text(path);
  for (wchar_t& c : text) {
    if (c == L'\\') c = L'/';
  }
  return encodeUtf8(text, out);
}

}  // namespace vistrel_win32
