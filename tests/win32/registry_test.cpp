// Registry reads as the plug-in makes them, against the stand-in's registry file here and the
// system's registry in the Windows build, with the same content from the same .reg texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/win32.h"
#include "tests/support/registry_content.h"
#include "tests/win32/known_differences.h"
#include "tests/win32/registry_reads.h"

#ifndef _WIN32
#include "platform/win32/impl/registry_tree.h"
#endif

namespace {

using registry_reads::Query;
using registry_reads::query;

// Checks opening keys and reading values: types, default values, name matching, the 32-bit and
// 64-bit views, buffer sizes and handle errors. The fixture loads the same content before each
// test, and tests that need other content replace or extend it through the fixture's registry
// object. Most reads go through the query helper, which opens, reads and closes in one step. Tests
// that look at buffers or at the life of a handle make the calls themselves and must close what
// they open, because teardown outside Windows counts the open keys.
constexpr REGSAM kRead32 = 0x20219;  // KEY_READ | KEY_WOW64_32KEY, as the plug-in opens keys

// The Orvane key stands in both machine views with different version texts, so a read through the
// wrong view shows in its result. Its subkey Vistrel 5 exists only under WOW6432Node on the
// machine side, and again in the user hive with other values. The port 00001389 is 5001 in
// decimal.
const char* const kRegistry =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\r\n"
    "\"VistrelVersion\"=\"Vistrel 5 (64-bit)\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\r\n"
    "\"VistrelVersion\"=\"Vistrel 5\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane\\Vistrel 5]\r\n"
    "\"BinFolder\"=\"C:\\\\Program Files\\\\Orvane \\\"R\\\"\"\r\n"
    "\"CurrentVersion\"=\"5\"\r\n"
    "@=\"default text\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 5]\r\n"
    "\"SyncoraPort\"=dword:00001389\r\n"
    "\"Empty\"=\"\"\r\n";

class Registry : public testing::Test {
 protected:
  void SetUp() override { registry_.replace(kRegistry); }
#ifndef _WIN32
  void TearDown() override {
    EXPECT_EQ(vistrel_win32::openRegistryKeyCount(), 0u) << "a key was left open";
  }
#endif

  RegistryContent registry_;
};

TEST_F(Registry, ReadsStringsDwordsAndDefaultValues) {
  // The opens field tells a key that did not open from a value that was not found, since both can
  // give ERROR_FILE_NOT_FOUND. The status is that of the last call made: the open if it failed,
  // otherwise the read.
  struct Case {
    HKEY root;
    const wchar_t* key;
    REGSAM access;
    const wchar_t* name;
    bool opens;
    LONG status;
    DWORD type;
    std::wstring text;
    DWORD number;
  };
  const std::wstring bin = L"C:\\Program Files\\Orvane \"R\"";
  const wchar_t* const user5 = L"SOFTWARE\\Orvane\\Vistrel 5";
  // Besides plain reads, the rows cover a trailing backslash in the key path, which is accepted,
  // and the two ways to name the default value, a null name and an empty one. A key without a
  // default value gives ERROR_FILE_NOT_FOUND for it.
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, user5, kRead32, L"BinFolder", true, ERROR_SUCCESS, REG_SZ, bin, 0},
      // Key and value names compare without regard to case.
      {HKEY_LOCAL_MACHINE, L"software\\ORVANE\\vistrel 5", kRead32, L"currentversion", true,
       ERROR_SUCCESS, REG_SZ, L"5", 0},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane\\Vistrel 5\\", kRead32, nullptr, true, ERROR_SUCCESS,
       REG_SZ, L"default text", 0},
      {HKEY_LOCAL_MACHINE, user5, kRead32, L"", true, ERROR_SUCCESS, REG_SZ, L"default text", 0},
      {HKEY_CURRENT_USER, user5, KEY_READ, L"SyncoraPort", true, ERROR_SUCCESS, REG_DWORD, L"",
       5001},
      {HKEY_CURRENT_USER, user5, KEY_READ, L"Empty", true, ERROR_SUCCESS, REG_SZ, L"", 0},
      {HKEY_CURRENT_USER, user5, KEY_READ, L"SyncoraMaxPort", true, ERROR_FILE_NOT_FOUND, 0, L"",
       0},
      {HKEY_CURRENT_USER, user5, KEY_READ, nullptr, true, ERROR_FILE_NOT_FOUND, 0, L"", 0},
      {HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 4", KEY_READ, L"SyncoraPort", false,
       ERROR_FILE_NOT_FOUND, 0, L"", 0},
      // A key that only lies on the path of a section exists as well.
      {HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", KEY_READ, L"SyncoraPort", true, ERROR_FILE_NOT_FOUND,
       0, L"", 0},
      // A key path may not start with a backslash; a run of them is one separator.
      {HKEY_CURRENT_USER, L"\\SOFTWARE\\Orvane", KEY_READ, nullptr, false, ERROR_BAD_PATHNAME, 0,
       L"", 0},
      {HKEY_CURRENT_USER, L"SOFTWARE\\\\Orvane\\Vistrel 5", KEY_READ, L"SyncoraPort", true,
       ERROR_SUCCESS, REG_DWORD, L"", 5001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)) + " " +
                 testing::PrintToString(std::wstring(c.name ? c.name : L"(null)")));
    const Query q = query(c.root, c.key, c.access, c.name);
    EXPECT_EQ(q.opened, c.opens);
    EXPECT_EQ(q.status, c.status);
    // After a failure there is no value to compare, so the type, text and number in such rows only
    // fill the fields.
    if (c.status != ERROR_SUCCESS) continue;
    EXPECT_EQ(q.type, c.type);
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.number, c.number);
  }
}

TEST_F(Registry, MachineSoftwareHasTwoViewsAndTheUserHiveOne) {
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", kRead32, L"VistrelVersion").text,
            L"Vistrel 5");
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", KEY_READ, L"VistrelVersion").text,
            L"Vistrel 5 (64-bit)");
  EXPECT_EQ(
      query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", KEY_READ | KEY_WOW64_64KEY, L"VistrelVersion")
          .text,
      L"Vistrel 5 (64-bit)");
  // The 32-bit view of a key named through WOW6432Node is that key, not a nested one.
  EXPECT_EQ(
      query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Orvane", kRead32, L"VistrelVersion").text,
      L"Vistrel 5");
  // Without the 32-bit flag the path leads to the 64-bit view, where Orvane has no Vistrel 5
  // subkey. Here it is the open that fails, not the read.
  EXPECT_EQ(
      query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_READ, L"BinFolder").status,
      ERROR_FILE_NOT_FOUND);
  // The user hive has no second view, so the 32-bit flag changes nothing and the port is found.
  EXPECT_EQ(
      query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", kRead32, L"SyncoraPort").number,
      5001u);

  // A subkey opened below an opened key stays in the view of its parent.
  HKEY orvane = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", 0, kRead32, &orvane),
            ERROR_SUCCESS);
  // The access given here has no view flag. CurrentVersion exists only under WOW6432Node, so
  // finding it proves that the view came from the parent handle.
  EXPECT_EQ(query(orvane, L"Vistrel 5", KEY_READ, L"CurrentVersion").text, L"5");
  EXPECT_EQ(RegCloseKey(orvane), ERROR_SUCCESS);
}

TEST_F(Registry, AValueLongerThanItsBufferFails) {
  // "Vistrel 5" is 9 characters: (9 + 1) * sizeof(wchar_t) bytes with its terminator.
  const DWORD needed = 10 * sizeof(wchar_t);
  struct Case {
    const wchar_t* name;
    DWORD bufferSize;
    LONG status;
    DWORD reported;
  };
  // With a 4-byte wchar_t the needed size is 40 bytes, and with the 2-byte one of Windows it is
  // 20. A buffer of exactly that size is enough and one byte less fails, yet the needed size is
  // reported in each row, so a caller can retry with it.
  const Case cases[] = {
      {L"VistrelVersion", needed, ERROR_SUCCESS, needed},
      {L"VistrelVersion", 512, ERROR_SUCCESS, needed},
      {L"VistrelVersion", needed - 1, ERROR_MORE_DATA, needed},
      {L"VistrelVersion", 0, ERROR_MORE_DATA, needed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", 0, kRead32, &key),
              ERROR_SUCCESS);
    BYTE buffer[600];
    // The filler byte makes writes visible: whatever still holds 0xAB afterwards is taken as
    // untouched.
    std::memset(buffer, 0xAB, sizeof buffer);
    DWORD size = c.bufferSize;
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, buffer, &size), c.status);
    EXPECT_EQ(size, c.reported);
    // After a success the bytes past the value must be untouched, and after a failure the whole
    // buffer, so no part of a text that doesn't fit is copied.
    const DWORD untouchedFrom = c.status == ERROR_SUCCESS ? c.reported : 0;
    for (DWORD i = untouchedFrom; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
    RegCloseKey(key);
  }

  HKEY user = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", 0, KEY_READ, &user),
            ERROR_SUCCESS);
  // Three bytes are one too few for a DWORD. The call must report 4 and leave the port at 0, not
  // fill in three of its bytes.
  DWORD port = 0, size = 3, type = 0;
  EXPECT_EQ(
      RegQueryValueExW(user, L"SyncoraPort", nullptr, &type, reinterpret_cast<BYTE*>(&port), &size),
      ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(port, 0u);
  size = 0;  // a size query without a buffer
  EXPECT_EQ(RegQueryValueExW(user, L"SyncoraPort", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(type, REG_DWORD);
  RegCloseKey(user);
}

// A handle stands for a key and not for a snapshot of it, so changes made after the open must show
// through it.
TEST_F(Registry, AnOpenKeyReadsTheRegistryAsItIsNow) {
  HKEY before = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", 0, KEY_READ, &before),
            ERROR_SUCCESS);
  // The short form dword:1f is accepted without leading zeros and means 31. The new section names
  // an existing key and replaces its port.
  registry_.add(
      "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 5]\r\n"
      "\"SyncoraPort\"=dword:1f\r\n");
  EXPECT_EQ(
      query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_READ, L"SyncoraPort").number,
      31u);
  DWORD port = 0, size = sizeof port;
  EXPECT_EQ(RegQueryValueExW(before, L"SyncoraPort", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&port), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(port, 31u);

  // Once the key is gone the handle reads nothing, and the key no longer opens.
  registry_.replace("[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\r\n");
  // The size is both input and output, so it is set again before the variable serves another call.
  size = sizeof port;
  EXPECT_EQ(RegQueryValueExW(before, L"SyncoraPort", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&port), &size),
            ERROR_KEY_DELETED);
  // The handle outlives its key and still has to be closed, which succeeds.
  EXPECT_EQ(RegCloseKey(before), ERROR_SUCCESS);
  EXPECT_EQ(
      query(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_READ, L"SyncoraPort").status,
      ERROR_FILE_NOT_FOUND);
  // The hives themselves always open.
  HKEY hive = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &hive), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(hive), ERROR_SUCCESS);
}

// The file spells the name in UTF-8, where c3 a9 is a small e with an acute accent. The narrow
// call passes the single byte c9, the capital of that letter in code page 1252. The open succeeds
// only if both are converted and then compared without regard to case, beyond ASCII too.
TEST_F(Registry, NarrowKeyNamesAndHandleErrors) {
  registry_.replace(
      "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Caf\xc3\xa9]\r\n"
      "\"Name\"=\"x\"\r\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Orvane\\CAF\xc9", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A second close of the same handle is an error, while closing a predefined root succeeds.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // The output starts as a non-null value, so the check below proves that a failed open clears it.
  HKEY out = reinterpret_cast<HKEY>(&size);
  EXPECT_EQ(RegOpenKeyExW(key, L"x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_READ, nullptr),
            ERROR_INVALID_PARAMETER);
  // Asking for both views at once is contradictory, and the expected status comes from the list of
  // known differences. Where the call does succeed, the key must be closed or it would stay open
  // past the test.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0,
                          KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY, &out),
            known::bothViewsStatus());
  if (out) RegCloseKey(out);
}

}  // namespace
