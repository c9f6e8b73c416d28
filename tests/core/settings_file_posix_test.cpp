// Saves of the settings file that fail in ways only POSIX can bring about from a test: a child
// process with a file size limit (a full disk) or without write permission on the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "plugin/core/PluginState.h"
#include "tests/core/settings_file_fixture.h"

namespace {

using SettingsFileTest = SettingsFileFixture;

// Runs body in a child process, which ends with body's exit code or 0; returns that code, or -1
// when the child did not end normally.
int exitCodeInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A file system that fills up in the middle of the file: the child's file size limit ends its
// writes after the first 1000 bytes, as a full disk would.
TEST_F(SettingsFileTest, ASaveOnAFullDiskKeepsTheOldFile) {
  const std::string old = saveChanged([](PluginState& s) {
    s.setTessellationQuality(0.5f);
    s.settings.exportPath = L"C:\\" + std::wstring(3000, L'o') + L".vrz";
    s.setFraPath(L"C:\\" + std::wstring(3000, L'p') + L".fra");
  });
  ASSERT_GT(old.size(), 2000u);
  const int code = exitCodeInChild([] {
    const rlimit limit = {1000, 1000};
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    PluginState state;
    saveOtherLongOptions(state);
    state.saveSettings();
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(readSettingsFile(), old);
  EXPECT_EQ(filesHere(), onlyTheSettingsFile());
}

// The save runs in a child without write permission on the folder; a child of root gives up root
// for it, since root writes whatever the permissions say.
TEST_F(SettingsFileTest, ASaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile) {
  const std::string old = saveChanged([](PluginState& s) { s.setUpAxis(5); });
  ASSERT_EQ(chmod(".", 0555), 0);
  constexpr int kCannotDropRoot = 77;
  const int code = exitCodeInChild([] {
    const uid_t nobody = 65534;
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) return kCannotDropRoot;
    if (access(".", W_OK) == 0) return 1;  // the folder must be unwritable for the test to hold
    PluginState state;
    saveOtherLongOptions(state);
    state.saveSettings();
    return 0;
  });
  chmod(".", 0700);
  if (code == kCannotDropRoot) GTEST_SKIP() << "root cannot give up root here";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(readSettingsFile(), old);
  EXPECT_EQ(filesHere(), onlyTheSettingsFile());
}

}  // namespace
