#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/impl/registry_tree.h"
#include "platform/win32/win32.h"
#include "tests/support/temporary_directory.h"

namespace {

class RegistryWrites : public testing::Test {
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

  std::string fileText() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void writeFile(const std::string& text) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }

  static HKEY create(HKEY root, const wchar_t* path, REGSAM access = KEY_WRITE,
                     DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  static LONG setNumber(HKEY key, const wchar_t* name, DWORD number) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number);
  }
  static LONG setText(HKEY key, const wchar_t* name, const std::wstring& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  static DWORD number(HKEY key, const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    return value;
  }

  std::unique_ptr<TemporaryDirectory> folder_;
  std::string dir_, path_;
};

TEST_F(RegistryWrites, CreateKeysAndSetValuesInTheFile) {
  writeFile(
      "Windows Registry Editor Version 5.00\n"
      "; a comment\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\n"
      "\"VistrelVersion\"=\"Vistrel 5\"\n");
  DWORD disposition = 0;
  HKEY user = create(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane\\Vistrel 5", KEY_WRITE, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(setNumber(user, L"SyncoraPort", 5001), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(user, L"SyncoraMaxPort", 0x13ed), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(user, L"syncoraport", 5002), ERROR_SUCCESS) << "names ignore case";
  EXPECT_EQ(number(user, L"SyncoraPort"), 5002u) << "a handle sees what it set itself";
  EXPECT_EQ(RegCloseKey(user), ERROR_SUCCESS);

  // The machine's 32-bit view is WOW6432Node, as for reads; the path there exists already.
  HKEY machine =
      create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane", KEY_WRITE | KEY_WOW64_32KEY, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(setText(machine, L"BinFolder", L"C:\\R \"new\""), ERROR_SUCCESS);
  EXPECT_EQ(setText(machine, nullptr, L""), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(machine), ERROR_SUCCESS);

  EXPECT_EQ(fileText(),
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
  const std::string created = fileText();
  EXPECT_EQ(
      created,
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Empty]\r\n\r\n");
  writeFile(created + "; kept\r\n");
  RegCloseKey(create(HKEY_CURRENT_USER, L"software\\empty", KEY_WRITE, &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(fileText(), created + "; kept\r\n");
}

TEST_F(RegistryWrites, RefusedWritesLeaveTheFileAsItWas) {
  const std::string registry =
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\n"
      "\"Kept\"=dword:1\n";
  writeFile(registry);
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane", 0, KEY_READ, &readOnly),
            ERROR_SUCCESS);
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
  const Case cases[] = {
      {"read-only key", readOnly, L"New", REG_DWORD, &four, 4, ERROR_ACCESS_DENIED},
      {"binary type", writable, L"New", 3, &four, 4, ERROR_INVALID_PARAMETER},
      {"short DWORD", writable, L"New", REG_DWORD, &four, 3, ERROR_INVALID_PARAMETER},
      {"no data", writable, L"New", REG_DWORD, nullptr, 4, ERROR_INVALID_PARAMETER},
      {"line break in a text", writable, L"New", REG_SZ, lineBreak.c_str(),
       static_cast<DWORD>((lineBreak.size() + 1) * sizeof(wchar_t)), ERROR_INVALID_PARAMETER},
      {"line break in a name", writable, L"a\nb", REG_DWORD, &four, 4, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RegSetValueExW(c.key, c.name, 0, c.type, static_cast<const BYTE*>(c.data), c.size),
              c.status);
    EXPECT_EQ(fileText(), registry);
  }
  HKEY out = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\\\Orvane", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &out, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\a\rb", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &out, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(out, nullptr);
  RegCloseKey(readOnly);

  // A key that left the file since it was opened is not brought back by a write.
  writeFile("Windows Registry Editor Version 5.00\n");
  EXPECT_EQ(setNumber(writable, L"New", 1), ERROR_KEY_DELETED);
  RegCloseKey(writable);
  EXPECT_EQ(setNumber(writable, L"New", 1), ERROR_INVALID_HANDLE);

  // A file that is not a registry is never overwritten.
  writeFile("not a registry\n");
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, nullptr, 0, KEY_WRITE, nullptr, &out,
                            nullptr),
            ERROR_BADDB);
  EXPECT_EQ(setNumber(HKEY_CURRENT_USER, L"Root", 1), ERROR_BADDB);
  EXPECT_EQ(fileText(), "not a registry\n");

  unsetenv("VISTREL_REGISTRY");
  EXPECT_EQ(setNumber(HKEY_CURRENT_USER, L"Root", 1), ERROR_ACCESS_DENIED);
}

// Writers in separate processes, each setting values of its own, while this process reads the
// file again and again: no write is lost and every read sees a whole file.
TEST_F(RegistryWrites, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  constexpr int writers = 8, valuesEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      const std::wstring path = L"SOFTWARE\\Orvane\\Writer " + std::to_wstring(w);
      for (int v = 0; v < valuesEach; ++v) {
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
    const std::string text = fileText();
    if (!text.empty()) {
      vistrel_win32::RegistryTree tree;
      ASSERT_TRUE(vistrel_win32::parseRegistryText(text.data(), text.size(), tree));
      ASSERT_EQ(text.substr(text.size() - 4), "\r\n\r\n") << "a torn file";
      const size_t count = valueCount(tree);
      ASSERT_GE(count, seen) << "a value was lost";
      seen = count;
    }
    running = 0;
    for (pid_t child : children) {
      if (waitpid(child, nullptr, WNOHANG) == 0) ++running;
    }
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);

  const std::string text = fileText();
  vistrel_win32::RegistryTree tree;
  ASSERT_TRUE(vistrel_win32::parseRegistryText(text.data(), text.size(), tree));
  EXPECT_EQ(valueCount(tree), static_cast<size_t>(writers * valuesEach));
  for (int w = 0; w < writers; ++w) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                            (L"SOFTWARE\\Orvane\\Writer " + std::to_wstring(w)).c_str(), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(number(key, L"Value 24"), static_cast<DWORD>(w * 100 + 24));
    RegCloseKey(key);
  }
}

}  // namespace
