// The blocks the toolkit hands out: toolkit arrays (with their element count in a hidden header),
// wide strings and arrays of narrow strings, each entered in the session's ledger.
#pragma once

#include <string>
#include <vector>

#include "platform/toolkit/impl/tk_ledger.h"

namespace tk {

extern const char* const kArrayKind;
extern const char* const kWstringKind;
extern const char* const kStringArrayKind;

// Largest block the toolkit hands out; larger requests fail as out of memory.
constexpr size_t kMaxBlockBytes = size_t(1) << 30;

// A zero-filled toolkit array, or null when count or elementSize is out of range.
void* newArray(int count, int elementSize, Owner owner, const char* origin);
// The element count of a live toolkit array, or -1 when array is none.
int arrayCount(const void* array);

wchar_t* newWstring(const std::wstring& text, const char* origin);
char** newStringArray(const std::vector<std::string>& strings, const char* origin);
// The count a string array was made with, or -1 when array is none.
int stringArrayCount(const void* array);

}  // namespace tk
