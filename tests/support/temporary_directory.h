// Temporary directories for tests and fuzz programs: a fresh, empty directory removed with all it
// holds when its object goes, and the working directory moved into one for as long as an object
// lives. Failures throw, so that a test reports them and a fuzz program stops.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TemporaryDirectory {
 public:
  // Under the system's temporary directory, named prefix and six random characters.
  // A name that exists already is drawn again: making the directory is the test of its name.
  explicit TemporaryDirectory(const std::string& prefix = "vistrel") {
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = prefix + "-";
      for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
      std::error_code error;
      if (std::filesystem::create_directory(parent / name, error)) {
        path_ = parent / name;
        return;
      }
      if (error) throw std::system_error(error, (parent / name).string());
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), prefix);
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of name inside the directory.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The working directory is directory while the object lives, and the previous one afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& directory)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};
