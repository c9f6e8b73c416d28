// orvStack: the scene-file writer's small stack (elements: 32-bit ints, bytes or pointers).
#ifndef ORVSTACK_H
#define ORVSTACK_H

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
struct orvStack {
  static_assert(std::is_trivially_copyable<T>::value, "orvStack holds plain values");
  static constexpr int32_t initialCapacity = 32;

  T* data;  // capacity elements; zeroed, so a pop before any push yields zero or null
  int32_t capacity;
  int32_t count;  // entries on the stack
  int32_t limit;  // a positive limit drops the bottom entry when a push finds the stack full

  orvStack() : data(new T[initialCapacity]()), capacity(initialCapacity), count(0), limit(0) {}
  ~orvStack() { delete[] data; }
  orvStack(const orvStack&) = delete;
  orvStack& operator=(const orvStack&) = delete;

  // Grows one push before it is full: capacity 32 holds 31 entries, the 32nd push gives 96.
  void push(T value) {
    if (limit > 0 && count >= limit) {
      std::memmove(data, data + 1, sizeof(T) * static_cast<size_t>(count - 1));
      --count;
    }
    if (count >= capacity - 1) {
      int32_t grown = 2 * capacity + 32;
      T* storage = new T[grown]();
      std::memcpy(storage, data, sizeof(T) * static_cast<size_t>(capacity));
      delete[] data;
      data = storage;
      capacity = grown;
    }
    data[count++] = value;
  }

  // On an empty stack the result is the bottom element, which still holds the last entry pushed
  // there.
  T pop() {
    if (count > 0) --count;
    return data[count];
  }
};

#endif
