// A program run to its end by a test: started with its arguments in a folder of its own, its
// standard output and error caught in files and read back as the texts it wrote (in text mode, so
// without the CR of the line ends on Windows). fork and exec here; CreateProcessW on Windows,
// where the arguments travel as one command line, quoted as the C runtime splits it, in the ANSI
// code page of the program's narrow argv.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// A file that a program wrote in text mode, as the text it wrote.
inline std::string writtenText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not end by itself
  std::string out;
  std::string err;
};

#ifdef _WIN32

namespace program_run_detail {

inline std::wstring wide(const std::string& text) {
  std::wstring result(text.size(), L'\0');
  result.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    result.data(), static_cast<int>(result.size())));
  return result;
}

// One argument as the C runtime's parse of the command line gives it back: quoted where it holds a
// blank or a quote, with the backslashes before a quote and at the end doubled.
inline std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring text = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    text.push_back(c);
  }
  text.append(2 * backslashes, L'\\');
  return text + L"\"";
}

inline HANDLE inheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace program_run_detail

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& folder, const std::string& outFile,
                             const std::string& errFile) {
  using namespace program_run_detail;
  std::wstring commandLine = quoted(wide(program));
  for (const std::string& arg : args) commandLine += L" " + quoted(wide(arg));
  const HANDLE input = inheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = inheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = inheritableFile(errFile, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, 0, nullptr, wide(folder).c_str(), &startup, &process);
  for (HANDLE file : {input, out, err}) CloseHandle(file);
  ProgramRun run;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    run.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  run.out = writtenText(outFile);
  run.err = writtenText(errFile);
  return run;
}

#else

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& folder, const std::string& outFile,
                             const std::string& errFile) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, writtenText(outFile), writtenText(errFile)};
}

#endif
