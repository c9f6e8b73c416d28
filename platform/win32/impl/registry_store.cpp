// The registry file written back: its text, the lock and the replacement.

#include "platform/win32/impl/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/impl/wide_text.h"
#include "platform/win32/win32_registry.h"

namespace vistrel_win32 {

namespace {

// The counterpart of readQuoted: a\b is written as "a\\b" and reads back unchanged.
void appendQuoted(const std::wstring& text, std::wstring& out) {
  out.push_back(L'"');
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') out.push_back(L'\\');
    out.push_back(c);
  }
  out.push_back(L'"');
}

void appendKey(const RegistryKey& key, const std::wstring& path, std::wstring& out) {
  // A key with subkeys but no values needs no section, since reading a subkey's path makes it
  // again. An empty leaf would be lost without one. A path without a backslash is a hive, which
  // always exists and is left out when empty.
  if (!key.values.empty() || (key.subkeys.empty() && path.find(L'\\') != std::wstring::npos)) {
    out += L"[" + path + L"]\r\n";
    for (const auto& [name, value] : key.values) {
      if (name.empty()) {
        out += L"@";
      } else {
        appendQuoted(name, out);
      }
      out += L"=";
      if (value.type == REG_SZ) {
        appendQuoted(value.text, out);
      } else {
        wchar_t number[16];
        // Padded to eight digits, so 5001 becomes dword:00001389; with the terminating null that
        // takes 15 of the 16 characters.
        std::swprintf(number, 16, L"dword:%08x", static_cast<unsigned>(value.number));
        out += number;
      }
      out += L"\r\n";
    }
    out += L"\r\n";
  }
  for (const auto& [name, subkey] : key.subkeys) appendKey(*subkey, path + L"\\" + name, out);
}

// A replacement keeps the permissions of the file it replaces; a new file gets the usual ones.
bool writeWholeFile(const std::string& path, const std::string& data, const struct stat* replaced) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // fchmod sets the bits exactly, whereas the mode given to open is reduced by the umask. If it
  // fails, nothing is written and the call reports failure.
  bool written = !replaced || fchmod(fd, replaced->st_mode & 07777) == 0;
  for (size_t done = 0; written && done < data.size();) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take just part of the data, so the loop goes on from done. A result of zero
    // counts as failure, or the loop might never end.
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  // close comes first so that it also runs after a failed write; its own error fails the call as
  // well.
  return close(fd) == 0 && written;
}

// Holds the exclusive lock of a registry file for its lifetime.
class RegistryLock {
 public:
  explicit RegistryLock(const std::string& file)
      : fd_(open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    // Waits until the lock is free, starting again after a signal. Any other error gives the
    // descriptor up, and held() then reports false.
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
      }
    }
  }
  ~RegistryLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

bool storableInRegistryText(const std::wstring& text) {
  std::string encoded;
  return text.find_first_of(L"\r\n") == std::wstring::npos && encodeUtf8(text, encoded);
}

std::string formatRegistryText(const RegistryTree& tree) {
  std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n";
  appendKey(tree.localMachine, L"HKEY_LOCAL_MACHINE", text);
  appendKey(tree.currentUser, L"HKEY_CURRENT_USER", text);
  std::string encoded;
  encodeUtf8(text, encoded);  // every name and text in a tree is storable
  return encoded;
}

LONG updateRegistry(const std::function<LONG(RegistryTree& tree, bool& changed)>& change) {
  const char* name = std::getenv("VISTREL_REGISTRY");
  if (!name || !*name) return ERROR_ACCESS_DENIED;
  const std::string file = name;
  // The lock sits on a companion because the rename puts a new file under the registry's name; a
  // lock on the registry file itself would stay with the old one. It is held until return,
  // covering the read, the change and the rename.
  const RegistryLock lock(file);
  if (!lock.held()) return ERROR_ACCESS_DENIED;

  std::string data;
  if (!readRegistryFile(file.c_str(), data)) return ERROR_ACCESS_DENIED;
  RegistryTree tree;
  // Empty data skips the parser, which would refuse it for want of a header, and leaves the new
  // tree empty.
  if (!data.empty() && !parseRegistryText(data.data(), data.size(), tree)) return ERROR_BADDB;

  bool changed = false;
  const LONG status = change(tree, changed);
  if (status != ERROR_SUCCESS || !changed) return status;

  struct stat existing;
  const bool exists = stat(file.c_str(), &existing) == 0;
  const std::string text = formatRegistryText(tree);
  if (text.size() > kMaxRegistryTextBytes) return ERROR_ACCESS_DENIED;  // it would read as empty
  const std::string replacement = file + ".new";
  // Both names lie in the same folder, so the rename swaps the file in one step. On failure the
  // partial copy is removed and the old file remains.
  if (!writeWholeFile(replacement, text, exists ? &existing : nullptr) ||
      std::rename(replacement.c_str(), file.c_str()) != 0) {
    std::remove(replacement.c_str());
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

}  // namespace vistrel_win32
