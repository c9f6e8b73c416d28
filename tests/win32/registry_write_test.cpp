// Registry writes as the renderer makes them, against the stand-in's registry file here and the
// system's registry in the Windows build, read back through the reading calls.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"
#include "tests/support/registry_content.h"
#include "tests/win32/known_differences.h"
#include "tests/win32/registry_reads.h"
#include "tests/win32/registry_writes.h"

#ifndef _WIN32
#include "platform/win32/impl/registry_tree.h"
#endif

namespace {

using registry_reads::Query;
using registry_reads::query;
using registry_writes::create;
using registry_writes::setNumber;
using registry_writes::setText;

class RegistryWrites : public testing::Test {
 protected:
  void SetUp() override {
    registry_.replace(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\r\n"
        "\"VistrelVersion\"=\"Vistrel 5\"\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\r\n"
        "\"Kept\"=dword:00000001\r\n");
  }
#ifndef _WIN32
  void TearDown() override {
    EXPECT_EQ(vistrel_win32::openRegistryKeyCount(), 0u) << "a key was left open";
  }
#endif

  RegistryContent registry_;
};

TEST_F(RegistryWrites, CreateKeysAndSetValuesThatReadersSee) {
  DWORD disposition = 0;
  // The seed has Orvane but no Vistrel 5 below it, so this call has to create the key and report
  // it as new.
  HKEY user = create(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_WRITE, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(setNumber(user, L"SyncoraPort", 5001), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(user, L"SyncoraMaxPort", 0x13ed), ERROR_SUCCESS);
  // This must replace the 5001 set under the other spelling, and the read below expects 5002.
  EXPECT_EQ(setNumber(user, L"syncoraport", 5002), ERROR_SUCCESS) << "names ignore case";
  EXPECT_EQ(RegCloseKey(user), ERROR_SUCCESS);
  const Query port =
      query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_READ, L"SyncoraPort");
  EXPECT_EQ(port.status, ERROR_SUCCESS);
  EXPECT_EQ(port.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(port.number, 5002u);
  EXPECT_EQ(
      query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_READ, L"SyncoraMaxPort").number,
      0x13edu);

  // The machine's 32-bit view is WOW6432Node, as for reads; the path there exists already, and a
  // run of backslashes is one separator.
  HKEY machine =
      create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\\\Orvane", KEY_WRITE | KEY_WOW64_32KEY, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(setText(machine, L"BinFolder", L"C:\\R \"new\""), ERROR_SUCCESS);
  // A null name sets the default value, which is read back below through the empty name.
  EXPECT_EQ(setText(machine, nullptr, L"default"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(machine), ERROR_SUCCESS);
  // Naming WOW6432Node outright, with no view flag, shows where the 32-bit writes really landed.
  const wchar_t* const wow = L"SOFTWARE\\WOW6432Node\\Orvane";
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, wow, KEY_READ, L"BinFolder").text, L"C:\\R \"new\"");
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, wow, KEY_READ, L"").text, L"default");
  // The seeded value must survive writes to other names in the same key.
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, wow, KEY_READ, L"VistrelVersion").text, L"Vistrel 5");
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", KEY_READ, L"BinFolder").status,
            ERROR_FILE_NOT_FOUND)
      << "not in the 64-bit view";
}

TEST_F(RegistryWrites, RefusedWritesSetNothing) {
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", 0, KEY_READ, &readOnly),
            ERROR_SUCCESS);
  // Both handles refer to the same existing key and differ only in their access, so the first row
  // below can fail only because of the handle's rights.
  HKEY writable = create(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane");
  const DWORD four = 4;
  const std::wstring lineBreak = L"two\nlines";
  struct Case {
    const char* what;
    HKEY key;
    const wchar_t* name;
    DWORD type;
    const void* data;
    DWORD size;
    LONG status;
  };
  // Each row uses a name that the key does not hold yet, so a later read can tell whether that row
  // stored something. The short DWORD passes 3 bytes where the type needs 4.
  const Case cases[] = {
      {"read-only key", readOnly, L"Read-only", REG_DWORD, &four, 4, ERROR_ACCESS_DENIED},
      {"no data", writable, L"No data", REG_DWORD, nullptr, 4, known::setWithoutDataStatus()},
      // What the stand-in's text file cannot hold.
      {"binary type", writable, L"Binary", 3, &four, 4, known::unstorableValueStatus()},
      {"short DWORD", writable, L"Short", REG_DWORD, &four, 3, known::unstorableValueStatus()},
      {"line break in a text", writable, L"Two lines", REG_SZ, lineBreak.c_str(),
       static_cast<DWORD>((lineBreak.size() + 1) * sizeof(wchar_t)),
       known::unstorableValueStatus()},
      {"line break in a name", writable, L"a\nb", REG_DWORD, &four, 4,
       known::unstorableValueStatus()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RegSetValueExW(c.key, c.name, 0, c.type, static_cast<const BYTE*>(c.data), c.size),
              c.status);
    const Query v = query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", KEY_READ, c.name);
    // A refused write must leave its name absent. Where the expected status is success, the value
    // must be there instead, so the same check holds whichever status a build expects.
    EXPECT_EQ(v.status, c.status == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  }
  HKEY out = nullptr;
  // A key name is held to the same rule as a value name: here a carriage return makes it
  // unstorable.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\a\rb", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &out, nullptr),
            known::unstorableValueStatus());
  // If the key was created after all, it has to be closed here, or teardown would count it as left
  // open.
  if (out) RegCloseKey(out);
  RegCloseKey(readOnly);

  // A key that was removed since it was opened is not brought back by a write.
  registry_.replace("");
  // The handle is still open, so the status tells of the deleted key and not of a bad handle.
  // After the close below, the same call gives ERROR_INVALID_HANDLE.
  EXPECT_EQ(setNumber(writable, L"New", 1), ERROR_KEY_DELETED);
  EXPECT_EQ(query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", KEY_READ, L"New").status,
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(writable);
  EXPECT_EQ(setNumber(writable, L"New", 1), ERROR_INVALID_HANDLE);
}

}  // namespace
