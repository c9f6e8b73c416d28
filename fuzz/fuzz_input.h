// FuzzInput: reads a fuzzer's byte string front to back as the arguments of a call sequence.
// Past the end every read gives zeros (or empty text), so any prefix is a valid input.
#ifndef VISTREL_FUZZ_INPUT_H
#define VISTREL_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  size_t remaining() const { return size_ - pos_; }

  uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  bool flag() { return (byte() & 1) != 0; }

  // Copies up to n bytes into out and zero-fills the rest; returns how many came from the input.
  size_t fill(void* out, size_t n) {
    const size_t taken = n < remaining() ? n : remaining();
    if (taken > 0) std::memcpy(out, data_ + pos_, taken);
    if (n > taken) std::memset(static_cast<uint8_t*>(out) + taken, 0, n - taken);
    pos_ += taken;
    return taken;
  }

  template <typename T>
  T value() {
    T v;
    fill(&v, sizeof v);
    return v;
  }

  // n bytes of any value (a NUL among them ends the C string early).
  std::string text(size_t n) {
    std::string s(n, '\0');
    fill(&s[0], n);
    return s;
  }

  // A length byte, then that many bytes.
  std::string text() { return text(byte()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

#endif
