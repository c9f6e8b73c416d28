// ScratchDirectory: a fresh temporary directory for one fuzz process, removed with its files when
// the process ends normally. Enter() makes it the working directory for one input, so that code
// reading files from the working directory sees only what the fuzzer put there, and the fuzzer's
// own relative paths still work between inputs.
#ifndef VISTREL_SCRATCH_DIRECTORY_H
#define VISTREL_SCRATCH_DIRECTORY_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-fuzz-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

  // The working directory is this one while an Entered lives, and the previous one afterwards.
  class Entered {
   public:
    explicit Entered(const ScratchDirectory& dir) : previous_(std::filesystem::current_path()) {
      std::filesystem::current_path(dir.path());
    }
    ~Entered() { std::filesystem::current_path(previous_); }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

   private:
    std::filesystem::path previous_;
  };

 private:
  std::string path_;
};

#endif
