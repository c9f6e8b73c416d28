/*
 * Builds per-process scratch paths and moves whole files in and out of strings as raw binary
 * bytes, without newline translation.
 */
#include "bench/scratch_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

std::string scratchPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the path would begin at the root directory.
  return std::string(dir && *dir ? dir : "/tmp") + "/vistrel_" + name + "_" +
         std::to_string(static_cast<long>(getpid())) + ".vrz";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}
