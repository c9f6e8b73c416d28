// A write stream whose bytes a test reads back, while the stream is open and after its owner has
// closed it: open_memstream where the C library has it; a binary temporary file on Windows, whose
// C runtime has no memory streams.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <process.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#endif

class MemoryStream {
 public:
#ifdef _WIN32
  MemoryStream() {
    static unsigned opened = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("vistrel-stream-" + std::to_string(_getpid()) + "-" + std::to_string(++opened));
    file_ = _wfopen(path_.c_str(), L"wb");
  }
  ~MemoryStream() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
#else
  MemoryStream() { file_ = open_memstream(&data_, &size_); }
  ~MemoryStream() { std::free(data_); }
#endif
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // The stream (null if it could not be opened); whoever it is given to closes it.
  FILE* file() const { return file_; }

  // What reached the stream: all of it once the stream is closed; while it is open, what it
  // has flushed.
  std::string contents() const {
#ifdef _WIN32
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#else
    return std::string(data_ ? data_ : "", size_);
#endif
  }

 private:
  FILE* file_ = nullptr;
#ifdef _WIN32
  std::filesystem::path path_;
#else
  char* data_ = nullptr;
  size_t size_ = 0;
#endif
};
