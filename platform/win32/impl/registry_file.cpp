// The .reg text format of the registry editor:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Orvane]
//   "VistrelVersion"="Vistrel 5"
//   "Port"=dword:00001389
//   @="the default value"
//
// Strings escape '\' and '"' with a backslash. Only HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER
// are kept; deletions ([-key], "name"=-) and the hex value types are skipped.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/win32/impl/registry_tree.h"
#include "platform/win32/impl/wide_text.h"
#include "platform/win32/win32_registry.h"

namespace vistrel_win32 {

namespace {

// The capitals of both ranges sit 0x20 below their small letters: 'A' 0x41 gives 0x61, 0xC0 gives
// 0xE0. 0xD7 is the multiplication sign; folding it would make it equal to the division sign 0xF7.
wchar_t foldCase(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view trimmed(std::wstring_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A quoted string starting at s[pos]; pos ends just past the closing quote.
bool readQuoted(std::wstring_view s, size_t& pos, std::wstring& out) {
  out.clear();
  // The first step skips the opening quote without looking at it, so the caller must have checked
  // that s[pos] is one.
  for (++pos; pos < s.size(); ++pos) {
    const wchar_t c = s[pos];
    if (c == L'"') {
      ++pos;
      return true;
    }
    if (c == L'\\') {
      // Any other escape, such as \n, or a backslash at the very end refuses the whole string.
      // After a failure out may hold the part read so far.
      if (pos + 1 >= s.size() || (s[pos + 1] != L'\\' && s[pos + 1] != L'"')) return false;
      ++pos;
    }
    out.push_back(s[pos]);
  }
  return false;
}

int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// "dword:" followed by one to eight hex digits.
bool readDword(std::wstring_view s, DWORD& out) {
  constexpr std::wstring_view prefix = L"dword:";
  // At least one digit and at most eight are taken, so the shifts below cannot push a digit out of
  // 32 bits.
  if (s.size() <= prefix.size() || s.size() > prefix.size() + 8 ||
      !sameRegistryName(s.substr(0, prefix.size()), prefix)) {
    return false;
  }
  out = 0;
  for (wchar_t c : s.substr(prefix.size())) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    // Each digit moves the earlier ones up four bits: 00001389 passes through 0x1, 0x13 and 0x138
    // to 0x1389, which is 5001.
    out = (out << 4) | static_cast<DWORD>(d);
  }
  return true;
}

class RegistryTextParser {
 public:
  explicit RegistryTextParser(RegistryTree& tree) : tree_(tree) {}

  void parseLine(std::wstring_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() == L';') return;
    if (line.front() == L'[') {
      openSection(line);
    } else if (section_) {
      readValue(line);
    }
  }

 private:
  void openSection(std::wstring_view line) {
    // Cleared before any check, so that the values under a refused or foreign section are skipped
    // instead of landing in the section before it.
    section_ = nullptr;
    // The last bracket ends the path, so a key name may itself contain ']'; text after that
    // bracket is ignored.
    const size_t close = line.rfind(L']');
    // For "[]" close is 1. Refusing it keeps the path from being empty, the one case where
    // splitRegistryPath succeeds without names, so names[0] below exists.
    if (close == std::wstring_view::npos || close < 2 || line[1] == L'-') return;
    std::vector<std::wstring> names;
    if (!splitRegistryPath(std::wstring(line.substr(1, close - 1)), names)) return;
    RegistryKey* hive;
    if (sameRegistryName(names[0], L"HKEY_LOCAL_MACHINE")) {
      hive = &tree_.localMachine;
    } else if (sameRegistryName(names[0], L"HKEY_CURRENT_USER")) {
      hive = &tree_.currentUser;
    } else {
      return;
    }
    names.erase(names.begin());
    // The key is made even when no value follows. A section naming just the hive leaves an empty
    // path and yields the hive itself. The pointer stays valid while more keys are added, because
    // map insertion does not move existing elements.
    section_ = &makeRegistryKey(*hive, names);
  }

  void readValue(std::wstring_view line) {
    std::wstring name;
    size_t pos = 0;
    if (line.front() == L'@') {
      // The name stays empty, which is the map key of the default value.
      pos = 1;
    } else if (line.front() != L'"' || !readQuoted(line, pos, name) ||
               name.size() > kMaxValueNameChars) {
      return;
    }
    std::wstring_view rest = trimmed(line.substr(pos));
    if (rest.empty() || rest.front() != L'=') return;
    rest = trimmed(rest.substr(1));

    RegistryValue value;
    if (!rest.empty() && rest.front() == L'"') {
      size_t end = 0;
      // Anything after the closing quote, even a comment, refuses the line.
      if (!readQuoted(rest, end, value.text) || end != rest.size()) return;
      value.type = REG_SZ;
    } else if (readDword(rest, value.number)) {
      value.type = REG_DWORD;
    } else {
      return;
    }
    // A repeated name, in whatever case, overwrites the earlier value, while the map keeps the
    // spelling it saw first.
    section_->values[name] = std::move(value);
  }

  RegistryTree& tree_;
  RegistryKey* section_ = nullptr;
};

}  // namespace

bool sameRegistryName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

// Orders by the first differing folded character, then the shorter name first. It must fold
// exactly as sameRegistryName does, so that two names are equivalent in the maps just when that
// function calls them the same.
bool RegistryNameLess::operator()(const std::wstring& a, const std::wstring& b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = foldCase(a[i]), y = foldCase(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool splitRegistryPath(const std::wstring& path, std::vector<std::wstring>& names) {
  names.clear();
  if (path.empty()) return true;
  std::wstring_view rest(path);
  // Just one backslash is dropped; a second one leaves an empty last name, which the loop refuses.
  if (rest.back() == L'\\') rest.remove_suffix(1);
  for (;;) {
    const size_t stop = rest.find(L'\\');
    const std::wstring_view name = rest.substr(0, stop);
    // The depth is tested before the name is added, so 512 names pass and the 513th fails. Failure
    // clears the names already collected.
    if (name.empty() || name.size() > kMaxKeyNameChars || names.size() == kMaxKeyDepth) {
      names.clear();
      return false;
    }
    names.emplace_back(name);
    if (stop == std::wstring_view::npos) return true;
    rest.remove_prefix(stop + 1);
  }
}

const RegistryKey* findRegistryKey(const RegistryKey& hive, const std::vector<std::wstring>& path) {
  const RegistryKey* key = &hive;
  for (const std::wstring& name : path) {
    const auto it = key->subkeys.find(name);
    if (it == key->subkeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

RegistryKey& makeRegistryKey(RegistryKey& hive, const std::vector<std::wstring>& path,
                             bool* created) {
  RegistryKey* key = &hive;
  for (const std::wstring& name : path) {
    // Indexing inserts a null pointer for a missing name, and that null marks the key as new.
    // created is never set to false here, so the caller must initialise it.
    std::unique_ptr<RegistryKey>& subkey = key->subkeys[name];
    if (!subkey) {
      subkey = std::make_unique<RegistryKey>();
      if (created) *created = true;
    }
    key = subkey.get();
  }
  return *key;
}

bool parseRegistryText(const char* data, size_t size, RegistryTree& tree) {
  tree = RegistryTree();
  if (!data || size > kMaxRegistryTextBytes) return false;

  std::wstring text;
  if (size >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
      static_cast<unsigned char>(data[1]) == 0xFE) {
    text = decodeUtf16le(data + 2, size - 2);
  } else if (size >= 3 && std::string_view(data, 3) == "\xEF\xBB\xBF") {
    text = decodeUtf8(data + 3, size - 3);
  } else {
    text = decodeUtf8(data, size);
  }

  RegistryTextParser parser(tree);
  const std::wstring_view all(text);
  bool header = true;
  // A last line without a line feed still counts: stop becomes the text size, and start then
  // passes it and ends the loop.
  for (size_t start = 0; start < all.size();) {
    size_t stop = all.find(L'\n', start);
    if (stop == std::wstring_view::npos) stop = all.size();
    std::wstring_view line = all.substr(start, stop - start);
    // trimmed removes spaces and tabs alone, so a carriage return left here would spoil the header
    // comparison and the check for text after a closing quote.
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    start = stop + 1;
    if (header) {
      // The header must be the very first line, in this exact case. It is checked before any line
      // reaches the parser, so a failure leaves the tree empty.
      if (trimmed(line) != L"Windows Registry Editor Version 5.00") return false;
      header = false;
      continue;
    }
    parser.parseLine(line);
  }
  // Still true when the text had no line at all, so empty input fails too.
  return !header;
}

bool readRegistryFile(const char* path, std::string& data) {
  data.clear();
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  char chunk[65536];
  ssize_t n = 0;
  // The size is tested before the read, so n keeps the result of the last read for the return
  // below.
  while (data.size() <= kMaxRegistryTextBytes && (n = read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    data.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  // Success is either the end of the file or a stop past the limit; a read error leaves n negative
  // with the size still within the limit.
  return n == 0 || data.size() > kMaxRegistryTextBytes;
}

void loadRegistry(RegistryTree& tree) {
  tree = RegistryTree();
  const char* path = std::getenv("VISTREL_REGISTRY");
  std::string data;
  if (path && *path && readRegistryFile(path, data)) {
    parseRegistryText(data.data(), data.size(), tree);
  }
}

}  // namespace vistrel_win32
