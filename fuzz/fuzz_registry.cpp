// Feeds arbitrary text to the registry stand-in as its .reg file: first straight to the parser,
// whose tree must come back the same from the text that the registry writes for it, then as the
// file that VISTREL_REGISTRY names, read through the registry functions with the
// lookups that the live-library loader and the renderer discovery make (the version text read
// from the file becomes part of the next key path, as it does there).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/win32/impl/registry_store.h"
#include "platform/win32/impl/registry_tree.h"
#include "platform/win32/win32.h"
#include "tests/support/temporary_directory.h"

namespace {

const TemporaryDirectory& scratch() {
  static const TemporaryDirectory dir("vistrel-fuzz");
  return dir;
}

bool emptyKey(const vistrel_win32::RegistryKey& key) {
  return key.subkeys.empty() && key.values.empty();
}

bool sameKey(const vistrel_win32::RegistryKey& a, const vistrel_win32::RegistryKey& b) {
  if (a.values.size() != b.values.size() || a.subkeys.size() != b.subkeys.size()) return false;
  for (auto x = a.values.begin(), y = b.values.begin(); x != a.values.end(); ++x, ++y) {
    if (x->first != y->first || x->second.type != y->second.type ||
        x->second.text != y->second.text || x->second.number != y->second.number) {
      return false;
    }
  }
  for (auto x = a.subkeys.begin(), y = b.subkeys.begin(); x != a.subkeys.end(); ++x, ++y) {
    if (x->first != y->first || !sameKey(*x->second, *y->second)) return false;
  }
  return true;
}

// One query into a buffer of exactly bytes bytes, so that a write past it shows; the status and
// the bytes that came back.
LONG query(HKEY key, const wchar_t* name, DWORD bytes, std::vector<unsigned char>& out) {
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[bytes]);
  DWORD size = bytes;
  const LONG status = RegQueryValueExW(key, name, nullptr, nullptr, buffer.get(), &size);
  out.clear();
  if (status == ERROR_SUCCESS) {
    check(size <= bytes, "a query reported more bytes than its buffer holds");
    out.assign(buffer.get(), buffer.get() + size);
  }
  return status;
}

// The value's text as the system reads it, into a buffer declared by its character count and
// passed with its byte size: up to its first null character and never beyond the bytes returned;
// empty when the query fails (a value too long for the buffer among them). On the way, the value
// must fit a buffer of exactly the size that a query without a buffer reports, and no buffer a
// byte shorter.
std::wstring queryText(HKEY key, const wchar_t* name, DWORD bufferCharacters) {
  const DWORD bufferBytes = bufferCharacters * sizeof(wchar_t);
  std::vector<unsigned char> bytes;
  DWORD needed = 0;
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &needed) == ERROR_SUCCESS &&
      needed > 0) {
    check(query(key, name, needed - 1, bytes) == ERROR_MORE_DATA,
          "a value was taken into a buffer too short for it");
    check(query(key, name, needed, bytes) == ERROR_SUCCESS && bytes.size() == needed,
          "a value did not fit the size that was reported for it");
  }
  if (query(key, name, bufferBytes, bytes) != ERROR_SUCCESS) return {};
  std::wstring text;
  for (size_t i = 0; i + sizeof(wchar_t) <= bytes.size(); i += sizeof(wchar_t)) {
    wchar_t c;
    std::memcpy(&c, &bytes[i], sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

bool queryNumber(HKEY key, const wchar_t* name) {
  DWORD number = 0, size = sizeof number;
  return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&number), &size) ==
         ERROR_SUCCESS;
}

void lookUp() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", 0, KEY_READ | KEY_WOW64_32KEY, &key) ==
      ERROR_SUCCESS) {
    queryText(key, L"VistrelActivePath", 256);
    RegCloseKey(key);
  }
  std::wstring version;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", 0, KEY_READ | KEY_WOW64_32KEY, &key) ==
      ERROR_SUCCESS) {
    version = queryText(key, L"VistrelVersion", 32);
    queryText(key, L"VistrelVersion", 128);  // the size of the live-port lookup
    HKEY versionKey;
    if (!version.empty() &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\Orvane\\" + version).c_str(), 0,
                      KEY_READ | KEY_WOW64_32KEY, &versionKey) == ERROR_SUCCESS) {
      queryText(versionKey, L"BinFolder", 260);
      queryText(versionKey, L"CurrentVersion", 32);
      queryText(versionKey, L"BinName", 260);
      queryText(versionKey, nullptr, 260);
      RegCloseKey(versionKey);
    }
    RegCloseKey(key);
  }
  if (RegOpenKeyExW(HKEY_CURRENT_USER,
                    (L"SOFTWARE\\Orvane\\" + (version.empty() ? L"Vistrel 4" : version)).c_str(), 0,
                    KEY_READ, &key) == ERROR_SUCCESS) {
    queryNumber(key, L"SyncoraPort");
    queryNumber(key, L"SyncoraMaxPort");
    RegCloseKey(key);
  }
  check(vistrel_win32::openRegistryKeyCount() == 0, "a key stayed open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vistrel_win32::RegistryTree tree;
  if (!vistrel_win32::parseRegistryText(reinterpret_cast<const char*>(data), size, tree)) {
    check(emptyKey(tree.currentUser) && emptyKey(tree.localMachine), "a refused text left keys");
  } else if (const std::string written = vistrel_win32::formatRegistryText(tree);
             written.size() <= vistrel_win32::kMaxRegistryTextBytes) {  // else never written
    vistrel_win32::RegistryTree reread;
    check(vistrel_win32::parseRegistryText(written.data(), written.size(), reread),
          "the written registry does not read back");
    check(sameKey(tree.currentUser, reread.currentUser) &&
              sameKey(tree.localMachine, reread.localMachine),
          "the written registry reads back as another");
  }

  static const std::string file = scratch().file("registry.reg");
  static const bool named = setenv("VISTREL_REGISTRY", file.c_str(), 1) == 0;
  check(named, "VISTREL_REGISTRY not set");
  FILE* out = std::fopen(file.c_str(), "wb");
  check(out != nullptr, "registry file not opened");
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  check(std::fclose(out) == 0 && written, "registry file not written");
  lookUp();
  return 0;
}
