/*
 * Makes arrays and strings in blocks from the session's ledger and tells their counts. Both kinds
 * of array keep a header just before the address the caller holds, so allocate is given the
 * header's size apart from that of the elements. The count functions look the address up in the
 * ledger and compare its kind before they touch the header, since another pointer has none.
 */
#include "platform/toolkit/impl/tk_blocks.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

namespace tk {

const char* const kArrayKind = "toolkit array";
const char* const kWstringKind = "wide string";
const char* const kStringArrayKind = "string array";

namespace {

// Sits in front of an array's elements; its size keeps the elements aligned for any type.
struct alignas(16) ArrayHeader {
  int count;
  int elementSize;
};

// Valid only for an address that is known to be a toolkit array, as nothing is checked here.
const ArrayHeader& headerOf(const void* array) {
  return *reinterpret_cast<const ArrayHeader*>(static_cast<const unsigned char*>(array) -
                                               sizeof(ArrayHeader));
}

// A string array keeps its count in its header; each string is a block of the heap.
struct alignas(16) StringArrayHeader {
  size_t count;
};

size_t& stringCountOf(void* array) {
  return reinterpret_cast<StringArrayHeader*>(static_cast<unsigned char*>(array) -
                                              sizeof(StringArrayHeader))
      ->count;
}

// Frees the strings but not the slots, which belong to the ledger's block. It goes by the count in
// the header, so slots beyond that are not touched.
void deleteStrings(void* array) {
  char** slots = static_cast<char**>(array);
  for (size_t i = 0; i < stringCountOf(array); ++i) delete[] slots[i];
}

void* arrayBlock(int count, int elementSize, Owner owner, const char* origin, bool zeroed) {
  if (count < 0 || elementSize <= 0) return nullptr;
  size_t bytes = size_t(count) * size_t(elementSize);
  // Dividing back finds a product that wrapped around: with a 32-bit size_t, 65536 elements of
  // 65536 bytes give 0 bytes, and 0 / 65536 is not 65536.
  if (bytes / size_t(elementSize) != size_t(count) || bytes > kMaxBlockBytes) return nullptr;
  void* array = session().ledger().allocate(sizeof(ArrayHeader), bytes, kArrayKind, origin, owner,
                                            nullptr, zeroed);
  if (!array) return nullptr;
  auto& header = const_cast<ArrayHeader&>(headerOf(array));
  header.count = count;
  header.elementSize = elementSize;
  return array;
}

}  // namespace

void* newArray(int count, int elementSize, Owner owner, const char* origin) {
  return arrayBlock(count, elementSize, owner, origin, true);
}

void* newArrayToFill(int count, int elementSize, Owner owner, const char* origin) {
  return arrayBlock(count, elementSize, owner, origin, false);
}

int arrayCount(const void* array) {
  const Ledger::Entry* entry = session().ledger().find(array);
  if (!entry || !entry->is(kArrayKind)) return -1;
  return headerOf(array).count;
}

wchar_t* newWstring(const std::wstring& text, const char* origin) {
  // One more than the length for the terminator: "abc" takes 4 wide characters, 16 bytes where
  // wchar_t has 4.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(
      session().ledger().allocate(0, bytes, kWstringKind, origin, Owner::Caller, nullptr));
  if (!copy) throw std::bad_alloc();
  std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

char** newStringArray(const std::vector<std::string>& strings, const char* origin) {
  auto** array = static_cast<char**>(
      session().ledger().allocate(sizeof(StringArrayHeader), strings.size() * sizeof(char*),
                                  kStringArrayKind, origin, Owner::Caller, deleteStrings));
  if (!array) throw std::bad_alloc();
  for (size_t i = 0; i < strings.size(); ++i) {
    array[i] = new char[strings[i].size() + 1];
    std::memcpy(array[i], strings[i].c_str(), strings[i].size() + 1);
    // Raised only after a string is in its slot, so that deleteStrings never meets an unfilled
    // one: if the third new throws, the count is 2.
    stringCountOf(array) = i + 1;
  }
  return array;
}

int stringArrayCount(const void* array) {
  const Ledger::Entry* entry = session().ledger().find(array);
  if (!entry || !entry->is(kStringArrayKind)) return -1;
  return int(stringCountOf(const_cast<void*>(array)));
}

}  // namespace tk
