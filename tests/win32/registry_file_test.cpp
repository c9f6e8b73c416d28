/*
 * Checks how the text of a registry export becomes a tree of hives, keys and values. The tests
 * build the text in memory, give it to parseRegistryText with a fresh tree, and look up the result
 * with findRegistryKey or in the tree's own maps. The parser's result speaks for the text as a
 * whole: a missing or different header, or too great a length, refuses it. A faulty line or
 * section inside an accepted text only adds nothing, so the tests look at the tree as well as at
 * the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/impl/registry_tree.h"
#include "platform/win32/win32_registry.h"

namespace {

using vistrel_win32::findRegistryKey;
using vistrel_win32::parseRegistryText;
using vistrel_win32::RegistryKey;
using vistrel_win32::RegistryTree;
using vistrel_win32::RegistryValue;

const std::string kHeader = "Windows Registry Editor Version 5.00\n";

// Null stands for a missing key as well as for a missing value. The pointer goes into the tree, so
// it is good only while the tree lives and is not changed.
const RegistryValue* valueOf(const RegistryKey& hive, std::vector<std::wstring> path,
                             const std::wstring& name) {
  const RegistryKey* key = findRegistryKey(hive, path);
  if (!key) return nullptr;
  const auto it = key->values.find(name);
  return it == key->values.end() ? nullptr : &it->second;
}

TEST(RegistryText, ValueLines) {
  struct Case {
    const char* line;
    const wchar_t* name;  // null: the line gives no value
    DWORD type;
    std::wstring text;
    DWORD number;
  };
  const Case cases[] = {
      {"\"a\"=\"plain\"", L"a", REG_SZ, L"plain", 0},
      {"\"a\"=\"C:\\\\R\\\\\"", L"a", REG_SZ, L"C:\\R\\", 0},
      {"\"a\"=\"say \\\"hi\\\"\"", L"a", REG_SZ, L"say \"hi\"", 0},
      {"\"q\\\"n\"=\"x\"", L"q\"n", REG_SZ, L"x", 0},
      {"  \"a\" = \"spaced\"  ", L"a", REG_SZ, L"spaced", 0},
      {"\"a\"=\"caf\xc3\xa9 \xe2\x82\xac\"", L"a", REG_SZ, L"caf\u00e9 \u20ac", 0},
      {"\"a\"=\"\"", L"a", REG_SZ, L"", 0},
      {"@=\"default\"", L"", REG_SZ, L"default", 0},
      {"\"n\"=dword:0000001f", L"n", REG_DWORD, L"", 31},
      {"\"n\"=DWORD:FFFFFFFF", L"n", REG_DWORD, L"", 0xFFFFFFFFu},
      {"\"n\"=dword:7", L"n", REG_DWORD, L"", 7},
      // Lines that give nothing.
      {"\"n\"=dword:123456789", nullptr, 0, L"", 0},
      {"\"n\"=dword:", nullptr, 0, L"", 0},
      {"\"n\"=dword:12g4", nullptr, 0, L"", 0},
      {"\"n\"=hex:01,02", nullptr, 0, L"", 0},
      {"\"n\"=hex(2):41,00,00,00", nullptr, 0, L"", 0},
      {"\"n\"=-", nullptr, 0, L"", 0},
      {"\"a\"=\"C:\\R\"", nullptr, 0, L"", 0},  // an unknown escape
      {"\"a\"=\"open", nullptr, 0, L"", 0},
      {"\"a\"=\"x\" trailing", nullptr, 0, L"", 0},
      {"\"a\"\"x\"", nullptr, 0, L"", 0},
      {"a=\"x\"", nullptr, 0, L"", 0},
      {"; \"a\"=\"comment\"", nullptr, 0, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = kHeader + "[HKEY_CURRENT_USER\\K]\n" + c.line + "\n";
    RegistryTree tree;
    ASSERT_TRUE(parseRegistryText(text.data(), text.size(), tree));
    const RegistryKey* key = findRegistryKey(tree.currentUser, {L"K"});
    ASSERT_NE(key, nullptr);
    // A line that gives nothing does not undo its section: the key K is there, without values.
    if (!c.name) {
      EXPECT_TRUE(key->values.empty());
      continue;
    }
    ASSERT_EQ(key->values.size(), 1u);
    const RegistryValue& v = key->values.begin()->second;
    EXPECT_EQ(key->values.begin()->first, c.name);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.number, c.number);
  }
}

TEST(RegistryText, Sections) {
  // The values named orphan, other, deleted and empty each follow a place that must not feed the
  // local machine's key A: no section, another hive, a deletion, and a path with an empty name.
  // The last section names A again in lower case and with CRLF line ends.
  const std::string text = kHeader +
                           "\"orphan\"=\"before any section\"\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n"
                           "\"v\"=\"first\"\n"
                           "[HKEY_CLASSES_ROOT\\A]\n"
                           "\"other\"=\"hive\"\n"
                           "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n"
                           "\"deleted\"=\"section\"\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\B]\n"
                           "\"empty\"=\"name\"\n"
                           "[hkey_local_machine\\software\\a]\r\n"
                           "\"V\"=\"second\"\r\n"
                           "\"w\"=dword:2\r\n";
  RegistryTree tree;
  ASSERT_TRUE(parseRegistryText(text.data(), text.size(), tree));
  const RegistryKey* a = findRegistryKey(tree.localMachine, {L"SOFTWARE", L"A"});
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->values.size(), 2u);  // the two sections of one key merge; the later value wins
  // The later line spells the name "V", so finding its text under "v" shows that value names
  // ignore case.
  EXPECT_EQ(a->values.at(L"v").text, L"second");
  EXPECT_EQ(a->values.at(L"w").number, 2u);
  // A is the one subkey, so the path with the doubled backslash has made neither B nor a key
  // without a name.
  EXPECT_EQ(tree.localMachine.subkeys.at(L"SOFTWARE")->subkeys.size(), 1u);
  EXPECT_TRUE(tree.localMachine.values.empty());
  EXPECT_TRUE(tree.currentUser.subkeys.empty());
}

TEST(RegistryText, HeaderEncodingsAndLimits) {
  const std::string body = "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"\xc3\xa9\"\r\n";
  std::string utf16 = "\xff\xfe";
  for (wchar_t c :
       std::wstring(L"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n"
                    L"\"a\"=\"\u00e9\U0001F600\"\r\n")) {
    // Where wchar_t has 32 bits, U+1F600 is one character and is split here: v is 0xF600, hi is
    // 0xD800 + 0x3D = 0xD83D and lo is 0xDC00 + 0x200 = 0xDE00. With 16 bits the two halves come
    // singly and take the other branch. The low byte goes first either way.
    if (c > 0xFFFF) {
      const unsigned v = static_cast<unsigned>(c) - 0x10000;
      const unsigned hi = 0xD800 + (v >> 10), lo = 0xDC00 + (v & 0x3FF);
      utf16 += {static_cast<char>(hi & 0xFF), static_cast<char>(hi >> 8),
                static_cast<char>(lo & 0xFF), static_cast<char>(lo >> 8)};
    } else {
      utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    }
  }
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
    std::wstring value;
  };
  // The padding of the too long text is one line of semicolons, a comment that gives no value, so
  // its length is the only reason to refuse it.
  const Case cases[] = {
      {"UTF-8", kHeader + body, true, L"\u00e9"},
      {"UTF-8 with byte-order mark", "\xef\xbb\xbf" + kHeader + body, true, L"\u00e9"},
      {"UTF-16LE", utf16, true, L"\u00e9\U0001F600"},
      {"no header", body, false, L""},
      {"older header", "REGEDIT4\n" + body, false, L""},
      {"empty", "", false, L""},
      {"too long", kHeader + body + std::string(vistrel_win32::kMaxRegistryTextBytes, ';'), false,
       L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegistryTree tree;
    EXPECT_EQ(parseRegistryText(c.text.data(), c.text.size(), tree), c.accepted);
    const RegistryValue* v = valueOf(tree.currentUser, {L"K"}, L"a");
    // The refused texts other than the empty one hold K and its value in their body, so this also
    // shows that a refusal leaves no such value in the tree.
    if (!c.accepted) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text, c.value);
  }
}

TEST(RegistryText, HostileInputStaysBounded) {
  std::string deep = kHeader + "[HKEY_CURRENT_USER";
  for (int i = 0; i < 600; ++i) deep += "\\k";
  deep += "]\n\"a\"=\"x\"\n";
  // Key names may have 255 characters on Windows and value names 16383; this name and the next are
  // one longer.
  const std::string longName =
      kHeader + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n\"a\"=\"x\"\n";
  const std::string longValueName =
      kHeader + "[HKEY_CURRENT_USER\\K]\n\"" + std::string(16384, 'n') + "\"=\"x\"\n";
  std::string binary = kHeader;
  // As 7919 is odd, the low byte runs through all 256 values before it repeats: 0x00, 0xEF, 0xDE
  // and so on, 16 rounds in 4096 bytes. Line ends, quotes and brackets are therefore among them.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  // The section line has no closing bracket, so even the well-formed "a" has no key to go to. The
  // text then ends inside a string of 100000 backslashes, with no closing quote or line end.
  const std::string unclosed =
      kHeader + "[HKEY_CURRENT_USER\\K\n\"a\"=\"x\"\n\"b\"=\"" + std::string(100000, '\\');
  for (const std::string& text : {deep, longName, longValueName, binary, unclosed}) {
    RegistryTree tree;
    // Each of these texts has a good header, so it is accepted, and what goes past a limit or
    // cannot be read is dropped.
    EXPECT_TRUE(parseRegistryText(text.data(), text.size(), tree));
    EXPECT_TRUE(tree.currentUser.values.empty());
    for (const auto& [name, key] : tree.currentUser.subkeys) EXPECT_TRUE(key->values.empty());
  }
}

}  // namespace
