// The blocks the toolkit hands out: toolkit arrays (with their element count in a hidden header),
// wide strings, arrays of narrow strings and records, each made in block memory and entered in
// the session's ledger.
#pragma once

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/impl/tk_ledger.h"
#include "platform/toolkit/session/session.h"

namespace tk {

extern const char* const kArrayKind;
extern const char* const kWstringKind;
extern const char* const kStringArrayKind;

// Largest block the toolkit hands out; larger requests fail as out of memory.
constexpr size_t kMaxBlockBytes = size_t(1) << 30;

// A zero-filled toolkit array, or null when count or elementSize is out of range.
void* newArray(int count, int elementSize, Owner owner, const char* origin);
// The same for a caller that sets every element at once: not zeroed first.
void* newArrayToFill(int count, int elementSize, Owner owner, const char* origin);
// The element count of a live toolkit array, or -1 when array is none.
int arrayCount(const void* array);

wchar_t* newWstring(const std::wstring& text, const char* origin);
char** newStringArray(const std::vector<std::string>& strings, const char* origin);
// The count a string array was made with, or -1 when array is none.
int stringArrayCount(const void* array);

// A new record, its members initialised from the arguments, entered in the ledger as a live
// block of kind. Never null: a record is small, and the block memory only fails when the
// system has no address space left.
template <class Record, class... Members>
Record* newRecord(const char* kind, const char* origin, Owner owner, Members&&... members) {
  static_assert(alignof(Record) <= 16, "block memory aligns for 16 bytes");
  void* memory =
      session().ledger().allocate(0, sizeof(Record), kind, origin, owner, destroyRecord<Record>);
  if (!memory) throw std::bad_alloc();
  return new (memory) Record{std::forward<Members>(members)...};
}

}  // namespace tk
