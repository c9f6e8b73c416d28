// A plug-in module of the tests' own for the host simulator: built without the toolkit, so that
// every toolkit function it calls must be found in the host process. It registers four commands
// and logs what the host calls to the file that $VISTREL_TEST_MODULE_LOG names;
// $VISTREL_TEST_MODULE_REFUSE makes it refuse to start.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/toolkit/pro_commands.h"
#include "platform/toolkit/pro_files.h"
#include "platform/toolkit/pro_runtime.h"

namespace {

void log(const std::string& line) {
  const char* path = std::getenv("VISTREL_TEST_MODULE_LOG");
  if (!path) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// The chosen file; the tests name files in ASCII.
std::string narrowPath(const wchar_t* path) {
  std::string narrow;
  for (; *path; ++path) narrow += static_cast<char>(*path);
  return narrow;
}

bool askForFile(std::string* chosen) {
  ProPath result = L"";
  const ProError status =
      ProFileSave(L"Save the test file", L"*.txt", nullptr, nullptr, L"", L"", result);
  log("file box " + std::to_string(status));
  if (status != PROTK_OK) return false;
  *chosen = narrowPath(result);
  return true;
}

int saveFile(CommandId, void*) {
  std::string chosen;
  if (!askForFile(&chosen)) return 0;
  if (FILE* file = std::fopen(chosen.c_str(), "w")) {
    std::fputs("written by the test module\n", file);
    std::fclose(file);
  }
  return 0;
}

int askOnly(CommandId, void*) {
  std::string chosen;
  askForFile(&chosen);
  return 0;
}

int doNothing(CommandId, void*) {
  log("nothing");
  return 0;
}

int available(int) { return PROTK_ACCESS_AVAILABLE; }
int unavailable(int) { return 2; }

CommandId commands[4] = {};

}  // namespace

int user_initialize_plus(int argc, char* argv[], const char* version, const char* build,
                         ProLine errorText) {
  log("initialize " + std::to_string(argc) + " " + argv[0] + " " + version + " " + build);
  if (std::getenv("VISTREL_TEST_MODULE_REFUSE")) {
    const wchar_t reason[] = L"refused for the test";
    for (size_t i = 0; i < sizeof reason / sizeof reason[0]; ++i) errorText[i] = reason[i];
    return 1;
  }
  ProCmdActionAdd("Host Test Save", saveFile, 2, available, 1, 0, &commands[0]);
  ProCmdActionAdd("Host Test Ask", askOnly, 2, available, 1, 0, &commands[1]);
  ProCmdActionAdd("Host Test Nothing", doNothing, 2, available, 1, 0, &commands[2]);
  ProCmdActionAdd("Host Test Unavailable", doNothing, 2, unavailable, 1, 0, &commands[3]);
  ProCmdIconSet(commands[0], "test_save.gif");
  ProCmdDesignate(commands[0], "testSave", "testSaveHelp", "Host test save", L"test_msg.txt");
  return 0;
}

void user_terminate_plus() { log("terminate"); }
