// Helpers of the scene library's tests: a writer over an in-memory stream, access to the
// writer's internals, and byte-string builders for exact comparisons.
#ifndef SCENE_TEST_SUPPORT_H
#define SCENE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "scene/orvScene_api_file.h"
#include "tests/support/memory_stream.h"

// The writer with its internal operations and fields made reachable for tests.
struct WriterProbe : orvScene_api_file {
  using orvScene_api_file::append_to_buffer;
  using orvScene_api_file::orvScene_api_file;
  using orvScene_api_file::print_indentation;
  using orvScene_api_file::print_indented;
  using orvScene_api_file::print_raw;
  using orvScene_api_file::write_blob;
  using orvScene_api_file::write_buffer;
  using orvScene_api_file::write_bytes;
  using orvScene_api_file::write_inline_name;
  using orvScene_api_file::write_name;

  using orvScene_api_file::arrayWords;
  using orvScene_api_file::binaryArrays;
  using orvScene_api_file::bufferStack;
  using orvScene_api_file::capture;
  using orvScene_api_file::currentBuffer;
  using orvScene_api_file::indent;
  using orvScene_api_file::keywordSyntax;
  using orvScene_api_file::objectFlags;
  using orvScene_api_file::section;
  using orvScene_api_file::syntaxStack;
};

// A writer over a memory stream. text() is everything that reached the stream so far;
// take() is what reached it since the previous take().
class MemoryScene {
 public:
  explicit MemoryScene(bool binaryArrays = false) {
    writer_.reset(new WriterProbe(stream_.file(), binaryArrays));
  }
  MemoryScene(const MemoryScene&) = delete;
  MemoryScene& operator=(const MemoryScene&) = delete;

  WriterProbe& w() { return *writer_; }
  WriterProbe* operator->() { return writer_.get(); }

  std::string text() {
    if (writer_) std::fflush(stream_.file());
    return stream_.contents();
  }
  std::string take() {
    std::string all = text();
    std::string fresh = all.substr(taken_);
    taken_ = all.size();
    return fresh;
  }
  // Deletes the writer, which closes the stream, and returns everything written.
  std::string close() {
    writer_.reset();
    return stream_.contents();
  }

 private:
  MemoryStream stream_;  // outlives the writer, which closes it
  std::unique_ptr<WriterProbe> writer_;
  size_t taken_ = 0;
};

// Bytes given one by one (for binary block heads and the like).
inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The memory of count objects of type T.
template <typename T>
std::string memoryOf(const T* values, size_t count) {
  return std::string(reinterpret_cast<const char*>(values), sizeof(T) * count);
}

// The head of a binary block: 01 02 03, the letter, the count as 32-bit little-endian.
inline std::string blockHead(char letter, uint32_t count) {
  return bytes({1, 2, 3, letter, static_cast<int>(count & 0xFF),
                static_cast<int>((count >> 8) & 0xFF), static_cast<int>((count >> 16) & 0xFF),
                static_cast<int>(count >> 24)});
}

// One row of a table of writer cases: a writer (binary arrays on or off) at a starting
// indentation and syntax, the calls, and the exact bytes that reach the stream.
struct WriterCase {
  const char* name;
  std::function<void(WriterProbe&)> calls;
  std::string expected;
  bool binaryArrays = false;
  int32_t indent = 0;
  bool keywordSyntax = false;
};

// Rows print as their names in the test output.
inline void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

inline std::string caseName(const testing::TestParamInfo<WriterCase>& info) {
  return info.param.name;
}

inline void runWriterCase(const WriterCase& c) {
  MemoryScene scene(c.binaryArrays);
  scene->indent = c.indent;
  scene->keywordSyntax = c.keywordSyntax;
  c.calls(scene.w());
  EXPECT_EQ(scene.text(), c.expected);
}

// The content of a shader buffer as a string.
inline std::string contentOf(const orvScene_buffer* b) {
  return b && b->data ? std::string(b->data, static_cast<size_t>(b->length)) : std::string();
}

#endif
