// A program for the CreateProcessW tests. It writes to the file that VISTREL_PROBE_OUTPUT names,
// one item a line: its working folder, the value of VISTREL_PROBE_VALUE, and the C runtime's
// descriptors above the standard three that it was started with. The file appears whole (written
// under another name, then renamed), so a test that sees it can read it at once.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool isOpen(int fd) {
#ifdef _WIN32
  return _get_osfhandle(fd) != -1;
#else
  return fcntl(fd, F_GETFD) != -1;
#endif
}

}  // namespace

int main() {
  std::string inherited;
  for (int fd = 3; fd < 256; ++fd) {
    if (isOpen(fd)) inherited += std::to_string(fd) + " ";
  }
  const char* output = std::getenv("VISTREL_PROBE_OUTPUT");
  const char* value = std::getenv("VISTREL_PROBE_VALUE");
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  if (!output || error) return 1;
  const std::string partial = std::string(output) + ".partial";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) return 1;
  std::fprintf(out, "%s\n%s\n%s\n", folder.c_str(), value ? value : "", inherited.c_str());
  if (std::fclose(out) != 0) return 1;
  std::remove(output);
  return std::rename(partial.c_str(), output) == 0 ? 0 : 1;
}
