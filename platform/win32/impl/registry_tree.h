#pragma once
// The registry as read from a .reg text file: a tree of keys, each with its named values.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32_types.h"

namespace vistrel_win32 {

// Registry names compare without regard to case (ASCII and Latin-1 letters).
bool sameRegistryName(std::wstring_view a, std::wstring_view b);
struct RegistryNameLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

struct RegistryValue {
  DWORD type = 0;     // REG_SZ or REG_DWORD
  std::wstring text;  // REG_SZ
  DWORD number = 0;   // REG_DWORD
};

// By value name; "" is the default value.
using RegistryValues = std::map<std::wstring, RegistryValue, RegistryNameLess>;

struct RegistryKey {
  std::map<std::wstring, std::unique_ptr<RegistryKey>, RegistryNameLess> subkeys;
  RegistryValues values;
};

// What the parser accepts at most; longer input or names are dropped.
constexpr size_t kMaxRegistryTextBytes = 4u << 20;
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxValueNameChars = 16383;

struct RegistryTree {
  RegistryKey currentUser;
  RegistryKey localMachine;
};

// Splits a key path at its backslashes; a trailing backslash is ignored. False for an empty
// name inside the path, a name longer than kMaxKeyNameChars or a path deeper than kMaxKeyDepth.
bool splitRegistryPath(const std::wstring& path, std::vector<std::wstring>& names);

// The key at the path below a hive, or null.
const RegistryKey* findRegistryKey(const RegistryKey& hive, const std::vector<std::wstring>& path);

// The key at the path below a hive, made with the keys on its path where they are missing; created,
// where given, is set when any key was made.
RegistryKey& makeRegistryKey(RegistryKey& hive, const std::vector<std::wstring>& path,
                             bool* created = nullptr);

// Parses the text of a .reg file ("Windows Registry Editor Version 5.00", UTF-8 or UTF-16LE with
// its byte-order mark). Lines it does not understand are skipped. False, with an empty tree,
// when the header is missing or the text is too long.
bool parseRegistryText(const char* data, size_t size, RegistryTree& tree);

// The whole registry file, or false when it cannot be read; a missing file is empty. A file longer
// than kMaxRegistryTextBytes is read just past that size, which the parser refuses.
bool readRegistryFile(const char* path, std::string& data);

// Reads the file that VISTREL_REGISTRY names; no variable, no file or a bad file give an
// empty tree.
void loadRegistry(RegistryTree& tree);

// Keys opened and not yet closed, for tests that check every key is closed.
size_t openRegistryKeyCount();

}  // namespace vistrel_win32
