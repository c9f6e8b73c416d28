#include "platform/toolkit/impl/tk_blocks.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/toolkit/session/session.h"

namespace tk {

const char* const kArrayKind = "toolkit array";
const char* const kWstringKind = "wide string";
const char* const kStringArrayKind = "string array";

namespace {

// Sits in front of the elements; its size keeps the elements aligned for any type.
struct alignas(std::max_align_t) ArrayHeader {
  int count;
  int elementSize;
};

unsigned char* bytesOf(void* array) {
  return static_cast<unsigned char*>(array) - sizeof(ArrayHeader);
}

void deleteArray(void* array) {
  ::operator delete[](bytesOf(array), std::align_val_t(alignof(ArrayHeader)));
}

void deleteWstring(void* text) { delete[] static_cast<wchar_t*>(text); }

// A string array keeps its count in slot 0; the caller sees the slots from 1 on.
void deleteStringArray(void* array) {
  char** slots = static_cast<char**>(array) - 1;
  size_t count = reinterpret_cast<size_t>(slots[0]);
  for (size_t i = 1; i <= count; ++i) delete[] slots[i];
  delete[] slots;
}

}  // namespace

void* newArray(int count, int elementSize, Owner owner, const char* origin) {
  if (count < 0 || elementSize <= 0) return nullptr;
  size_t bytes = size_t(count) * size_t(elementSize);
  if (bytes / size_t(elementSize) != size_t(count) || bytes > kMaxBlockBytes) return nullptr;
  void* memory =
      ::operator new[](sizeof(ArrayHeader) + bytes, std::align_val_t(alignof(ArrayHeader)));
  std::memset(memory, 0, sizeof(ArrayHeader) + bytes);
  auto* header = static_cast<ArrayHeader*>(memory);
  header->count = count;
  header->elementSize = elementSize;
  void* array = static_cast<unsigned char*>(memory) + sizeof(ArrayHeader);
  session().ledger().track(array, kArrayKind, origin, owner, deleteArray, bytes);
  return array;
}

int arrayCount(const void* array) {
  const Ledger::Entry* entry = session().ledger().find(array);
  if (!entry || entry->kind != kArrayKind) return -1;
  return reinterpret_cast<const ArrayHeader*>(static_cast<const unsigned char*>(array) -
                                              sizeof(ArrayHeader))
      ->count;
}

wchar_t* newWstring(const std::wstring& text, const char* origin) {
  auto* copy = new wchar_t[text.size() + 1];
  std::wmemcpy(copy, text.c_str(), text.size() + 1);
  session().ledger().track(copy, kWstringKind, origin, Owner::Caller, deleteWstring,
                           (text.size() + 1) * sizeof(wchar_t));
  return copy;
}

char** newStringArray(const std::vector<std::string>& strings, const char* origin) {
  auto** slots = new char*[strings.size() + 1];
  slots[0] = reinterpret_cast<char*>(strings.size());
  for (size_t i = 0; i < strings.size(); ++i) {
    slots[i + 1] = new char[strings[i].size() + 1];
    std::memcpy(slots[i + 1], strings[i].c_str(), strings[i].size() + 1);
  }
  char** array = slots + 1;
  session().ledger().track(array, kStringArrayKind, origin, Owner::Caller, deleteStringArray,
                           strings.size() * sizeof(char*));
  return array;
}

int stringArrayCount(const void* array) {
  const Ledger::Entry* entry = session().ledger().find(array);
  if (!entry || entry->kind != kStringArrayKind) return -1;
  return int(reinterpret_cast<size_t>(static_cast<char* const*>(array)[-1]));
}

}  // namespace tk
