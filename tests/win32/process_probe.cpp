// A program for the CreateProcessW tests. It writes to the file that VISTREL_PROBE_OUTPUT names,
// one item a line: its working folder, the value of VISTREL_PROBE_VALUE, and the descriptors
// above the standard three that it was started with. The file appears whole (written under
// another name, then renamed), so a test that sees it can read it at once.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  std::string inherited;
  for (int fd = 3; fd < 256; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) inherited += std::to_string(fd) + " ";
  }
  const char* output = std::getenv("VISTREL_PROBE_OUTPUT");
  const char* value = std::getenv("VISTREL_PROBE_VALUE");
  char cwd[4096];
  if (!output || !getcwd(cwd, sizeof cwd)) return 1;
  const std::string partial = std::string(output) + ".partial";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) return 1;
  std::fprintf(out, "%s\n%s\n%s\n", cwd, value ? value : "", inherited.c_str());
  if (std::fclose(out) != 0) return 1;
  return std::rename(partial.c_str(), output) == 0 ? 0 : 1;
}
