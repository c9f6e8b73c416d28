// The stand-in's registry file as writes leave it: its text, a file that is no registry, and
// writers in several processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/impl/registry_tree.h"
#include "platform/win32/win32.h"
#include "tests/support/golden_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/win32/registry_writes.h"

namespace {

using registry_writes::create;
using registry_writes::setNumber;
using registry_writes::setText;

class RegistryFileWrites : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TemporaryDirectory>("vistrel-registry-write");
    dir_ = folder_->path().string();
    path_ = dir_ + "/registry.reg";
    setenv("VISTREL_REGISTRY", path_.c_str(), 1);
  }
  void TearDown() override {
    EXPECT_EQ(vistrel_win32::openRegistryKeyCount(), 0u) << "a key was left open";
    unsetenv("VISTREL_REGISTRY");
    folder_.reset();
  }

  // Truncating drops the earlier text, so a test can replace the registry behind the back of the
  // Win32 calls.
  void writeFile(const std::string& text) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }

  // The size goes in as the capacity, 4 bytes, which is just enough for a DWORD. A failed read is
  // reported as a test failure, but the value is still returned and the test goes on.
  static DWORD number(HKEY key, const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    return value;
  }

  std::unique_ptr<TemporaryDirectory> folder_;
  std::string dir_, path_;
};

TEST_F(RegistryFileWrites, CreateKeysAndSetValuesInTheFile) {
  writeFile(
      "Windows Registry Editor Version 5.00\n"
      "; a comment\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n"
      "\"VistrelVersion\"=\"Vistrel 5\"\n");
  // The writes of RegistryWrites.CreateKeysAndSetValuesThatReadersSee, as the file holds them.
  HKEY user = create(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5");
  // The third name differs from the first only in case, so it replaces 5001 with 5002 instead of
  // adding a value. The file below keeps the first spelling, SyncoraPort, with 5002 as 0000138a.
  for (const auto& [name, number] : {std::pair<const wchar_t*, DWORD>{L"SyncoraPort", 5001},
                                     {L"SyncoraMaxPort", 0x13ed},
                                     {L"syncoraport", 5002}}) {
    EXPECT_EQ(setNumber(user, name, number), ERROR_SUCCESS);
  }
  EXPECT_EQ(number(user, L"SyncoraPort"), 5002u) << "a handle sees what it set itself";
  RegCloseKey(user);
  // The 32-bit view leads to the WOW6432Node section seeded above, so the new values must join
  // VistrelVersion there and not start a second section.
  HKEY machine = create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", KEY_WRITE | KEY_WOW64_32KEY);
  EXPECT_EQ(setText(machine, L"BinFolder", L"C:\\R \"new\""), ERROR_SUCCESS);
  EXPECT_EQ(setText(machine, nullptr, L""), ERROR_SUCCESS);
  RegCloseKey(machine);

  // The whole file is rewritten in one fixed form: CRLF line ends, a blank line after each
  // section, quotes and backslashes escaped. The seeded comment is gone, and values are in name
  // order, so BinFolder precedes the older VistrelVersion. The value set with a null name is the
  // default one, written as @ at the top.
  EXPECT_EQ(fileText(path_),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\r\n"
            "@=\"\"\r\n"
            "\"BinFolder\"=\"C:\\\\R \\\"new\\\"\"\r\n"
            "\"VistrelVersion\"=\"Vistrel 5\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Vistrel 5]\r\n"
            "\"SyncoraMaxPort\"=dword:000013ed\r\n"
            "\"SyncoraPort\"=dword:0000138a\r\n\r\n");

  HKEY read = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", 0, KEY_READ, &read),
            ERROR_SUCCESS);
  EXPECT_EQ(number(read, L"SyncoraMaxPort"), 0x13edu);
  RegCloseKey(read);

  // A registry that does not exist yet starts with the first write; an existing key is opened
  // without rewriting the file.
  std::filesystem::remove(path_);
  HKEY fresh = create(HKEY_CURRENT_USER, L"SOFTWARE\\Empty");
  RegCloseKey(fresh);
  const std::string created = fileText(path_);
  EXPECT_EQ(
      created,
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Empty]\r\n\r\n");
  // A rewrite drops comments, as the first part of this test shows, so the added comment line
  // works as a marker. If it is still there after the create call, the file was not written again.
  writeFile(created + "; kept\r\n");
  DWORD disposition = 0;
  RegCloseKey(create(HKEY_CURRENT_USER, L"software\\empty", KEY_WRITE, &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(fileText(path_), created + "; kept\r\n");
}

TEST_F(RegistryFileWrites, AFileThatIsNotARegistryIsNeverOverwritten) {
  writeFile("not a registry\n");
  HKEY out = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, nullptr, 0, KEY_WRITE, nullptr, &out,
                            nullptr),
            ERROR_BADDB);
  EXPECT_EQ(out, nullptr);
  // A value set directly on the hive, with no key created first, must meet the same refusal.
  EXPECT_EQ(setNumber(HKEY_CURRENT_USER, L"Root", 1), ERROR_BADDB);
  EXPECT_EQ(fileText(path_), "not a registry\n");

  // With no registry file named at all, a write is refused with a different status from the one
  // for an unreadable file.
  unsetenv("VISTREL_REGISTRY");
  EXPECT_EQ(setNumber(HKEY_CURRENT_USER, L"Root", 1), ERROR_ACCESS_DENIED);
}

// Writers in separate processes, each setting values of its own, while this process reads the
// file again and again: no write is lost and every read sees a whole file.
TEST_F(RegistryFileWrites, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  constexpr int writers = 8, valuesEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must leave through _exit. Returning would run the fixture's teardown and the test
    // runner's reporting in the child too, and could remove the folder while others still use it.
    if (pid == 0) {
      int failures = 0;
      const std::wstring path = L"SOFTWARE\\Orvane\\Writer " + std::to_wstring(w);
      for (int v = 0; v < valuesEach; ++v) {
        // The key is created or opened anew for each value, so one writer's updates interleave
        // with those of the others between its own steps.
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS ||
            setNumber(key, (L"Value " + std::to_wstring(v)).c_str(), w * 100 + v) !=
                ERROR_SUCCESS) {
          ++failures;
        }
        RegCloseKey(key);
      }
      _exit(failures);
    }
    children.push_back(pid);
  }

  // Counts the values directly under each writer's key. It gives 0 while the Orvane key does not
  // exist yet.
  auto valueCount = [](const vistrel_win32::RegistryTree& tree) {
    size_t count = 0;
    const vistrel_win32::RegistryKey* orvane =
        vistrel_win32::findRegistryKey(tree.currentUser, {L"SOFTWARE", L"Orvane"});
    if (orvane) {
      for (const auto& writer : orvane->subkeys) count += writer.second->values.size();
    }
    return count;
  };
  size_t seen = 0;
  for (size_t running = children.size(); running > 0;) {
    const std::string text = fileText(path_);
    // There is no registry file before the first write, so an empty text is passed over and not
    // parsed.
    if (!text.empty()) {
      vistrel_win32::RegistryTree tree;
      ASSERT_TRUE(vistrel_win32::parseRegistryText(text.data(), text.size(), tree));
      // A whole file ends with the blank line after its last section, so a text cut short shows at
      // its end.
      ASSERT_EQ(text.substr(text.size() - 4), "\r\n\r\n") << "a torn file";
      const size_t count = valueCount(tree);
      // Writers only add values under names of their own, so the total can only grow. A drop
      // between two reads would mean that one writer had replaced the file with a state older than
      // another's update.
      ASSERT_GE(count, seen) << "a value was lost";
      seen = count;
    }
    running = 0;
    for (pid_t child : children) {
      // With WNOHANG, 0 means that the child is still running. A child that has just ended gives
      // its id, and one already collected gives -1, so neither counts.
      if (waitpid(child, nullptr, WNOHANG) == 0) ++running;
    }
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);

  const std::string text = fileText(path_);
  vistrel_win32::RegistryTree tree;
  ASSERT_TRUE(vistrel_win32::parseRegistryText(text.data(), text.size(), tree));
  // 8 writers with 25 values each make 200.
  EXPECT_EQ(valueCount(tree), static_cast<size_t>(writers * valuesEach));
  for (int w = 0; w < writers; ++w) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                            (L"SOFTWARE\\Orvane\\Writer " + std::to_wstring(w)).c_str(), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    // Value 24 is the last one each writer sets. Writer 3, for example, must hold 3 * 100 + 24 =
    // 324 there, which also shows that no writer's number landed under another's key.
    EXPECT_EQ(number(key, L"Value 24"), static_cast<DWORD>(w * 100 + 24));
    RegCloseKey(key);
  }
}

}  // namespace
