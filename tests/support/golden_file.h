// Files that tests read back, and golden files: byte-exact outputs kept in the source tree.
// With VISTREL_UPDATE_GOLDEN=1 in the environment a golden test first writes what it produced
// over its golden file (see docs/testing.md); review the difference before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// The whole file; empty when it cannot be read.
inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The golden file at sourcePath (below the source tree), for a test to compare with written.
inline std::string goldenText(const std::string& sourcePath, const std::string& written) {
  const std::string path = std::string(VISTREL_SOURCE_DIR) + "/" + sourcePath;
  const char* update = std::getenv("VISTREL_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) std::ofstream(path, std::ios::binary) << written;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
