// Toolkit arrays, host strings and the host's narrow copy of wide strings.
#include <cwchar>

#include "platform/toolkit/impl/tk_blocks.h"
#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/pro_arrays.h"
#include "platform/toolkit/session/session_utf8.h"

ProError ProArrayAlloc(int count, int elementSize, int growBy, void** array) {
  TK_ENTER();
  if (!array || count < 0 || elementSize <= 0 || growBy < 0) return PROTK_BAD_INPUTS;
  // growBy is checked for its sign but not passed on, so it has no effect on the array. A count of
  // 0 is accepted.
  void* made = tk::newArray(count, elementSize, tk::Owner::Caller, __func__);
  if (!made) return PROTK_FAILED;
  *array = made;
  return PROTK_OK;
}

ProError ProArraySizeGet(const void* array, int* count) {
  TK_ENTER();
  if (!array || !count) return PROTK_BAD_INPUTS;
  // The count comes from a ledger lookup before the header is read, so a pointer that was freed or
  // never handed out gives -1 here instead of a read of unrelated memory.
  int n = tk::arrayCount(array);
  if (n < 0) {
    tk::session().reportFault("ProArraySizeGet of a pointer that is no live toolkit array");
    return PROTK_BAD_INPUTS;
  }
  *count = n;
  return PROTK_OK;
}

ProError ProArrayFree(void** array) {
  TK_ENTER();
  if (!array || !*array) return PROTK_BAD_INPUTS;
  // The caller's pointer is cleared only after the ledger has accepted the release; on failure it
  // keeps its value.
  if (!tk::session().ledger().release(*array, tk::kArrayKind, __func__)) return PROTK_BAD_INPUTS;
  *array = nullptr;
  return PROTK_OK;
}

ProError ProWstringFree(wchar_t* string) {
  TK_ENTER();
  if (!string) return PROTK_BAD_INPUTS;
  return tk::session().ledger().release(string, tk::kWstringKind, __func__) ? PROTK_OK
                                                                            : PROTK_BAD_INPUTS;
}

ProError ProStringarrayFree(char** array, int count) {
  TK_ENTER();
  if (!array) return PROTK_BAD_INPUTS;
  int made = tk::stringArrayCount(array);
  // A live array freed with the wrong count, say 2 for 3 strings, is reported and stays allocated.
  // A result of -1 means that no live string array is there, which is left to the release below.
  if (made >= 0 && made != count) {
    tk::session().reportFault("ProStringarrayFree with count " + std::to_string(count) +
                              " of an array of " + std::to_string(made));
    return PROTK_BAD_INPUTS;
  }
  return tk::session().ledger().release(array, tk::kStringArrayKind, __func__) ? PROTK_OK
                                                                               : PROTK_BAD_INPUTS;
}

ProError ProWstringNarrowCopyN(char* narrow, size_t narrowSize, const wchar_t* wide) {
  TK_ENTER();
  // narrowSize counts bytes, not characters: one character can take up to four bytes in UTF-8.
  if (!narrow || narrowSize == 0 || !wide) return PROTK_BAD_INPUTS;
  tk::encodeUtf8Bounded(std::wstring_view(wide, std::wcslen(wide)), narrow, narrowSize);
  return PROTK_OK;
}
